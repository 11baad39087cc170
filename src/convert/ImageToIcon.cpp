#include "convert/ImageToIcon.h"

#include "common/Error.h"
#include "icon/IconKernel.h"
#include "icon/PageImage.h"
#include "icon/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {
void LayOverWhite(TBitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            std::uint8_t* pixel = row + 4 * x;
            int alpha = pixel[3];
            for (int k = 0; k < 3; ++k)
                pixel[k] = std::uint8_t((pixel[k] * alpha + 255 * (255 - alpha) + 127) / 255);
            pixel[3] = 255;
        }
    }
}

// Where pixels carry alpha, a clear pixel is clear whatever its colour bytes (after
// resampling they are black), so a pick on one changes nothing rather than clearing
// every pixel of those bytes.
void ClearColourAt(TBitmap& rgba, int x, int y)
{
    const std::uint8_t* at = rgba.Row(y) + 4 * x;
    if (at[3] == 0)
        return;
    const std::array<std::uint8_t, 3> key{at[0], at[1], at[2]};
    for (int py = 0; py < rgba.Height(); ++py) {
        std::uint8_t* pixel = rgba.Row(py);
        for (int px = 0; px < rgba.Width(); ++px, pixel += 4)
            if (std::equal(key.begin(), key.end(), pixel))
                std::fill_n(pixel, 4, 0);
    }
}
}

TRect PicturePartInside(const TBitmap& picture, const TRect& wanted)
{
    if (picture.Width() == 0 || picture.Height() == 0)
        Fail("There is no picture to convert.");
    TRect part = wanted;
    if (part.Width() <= 0 || part.Height() <= 0)
        return {0, 0, picture.Width(), picture.Height()};
    if (part.Right <= 0 || part.Bottom <= 0 || part.Left >= picture.Width() || part.Top >= picture.Height())
        Fail("The chosen part lies outside the picture.");
    return {std::max(part.Left, 0), std::max(part.Top, 0), std::min(part.Right, picture.Width()),
            std::min(part.Bottom, picture.Height())};
}

TBitmap CopyPicturePart(const TBitmap& picture, const TRect& wanted)
{
    TRect part = PicturePartInside(picture, wanted);
    // A 32-bit picture whose alpha is all 0 was written by a program that knows no
    // alpha, and counts as opaque.
    bool opaque = picture.PixelFormat() != TPixelFormat::pf32bit || !picture.HasAlpha();
    TBitmap copy(part.Width(), part.Height(), TPixelFormat::pf32bit);
    for (int y = part.Top; y < part.Bottom; ++y) {
        std::uint8_t* out = copy.Row(y - part.Top);
        for (int x = part.Left; x < part.Right; ++x, out += 4) {
            TRgba colour = picture.Pixel(x, y);
            out[0] = colour.B;
            out[1] = colour.G;
            out[2] = colour.R;
            out[3] = opaque ? 255 : colour.A;
        }
    }
    return copy;
}

TBitmap MakePreview(const TBitmap& picture, const TPageRecipe& recipe)
{
    auto format = PixelFormatForBitCount(recipe.BitCount);
    if (!format)
        Fail("Unsupported icon image format.");
    if (recipe.Width < 1 || recipe.Height < 1 || recipe.Width > kMaxConvertedSide ||
        recipe.Height > kMaxConvertedSide)
        Fail("An icon image is 1 to " + std::to_string(kMaxConvertedSide) + " pixels a side.");
    TRect inside = PicturePartInside(picture, recipe.Part);
    TRect part = recipe.Part.Width() > 0 && recipe.Part.Height() > 0 ? recipe.Part : inside;
    // Only the picture inside the part is resampled, into its share of the page; the
    // rest stays clear. A part far beyond the picture thus costs nothing.
    auto span = [](int from, int to, int partFrom, int partSide, int side) {
        auto at = [&](int edge) { return int(std::lround(double(edge - partFrom) * side / partSide)); };
        int start = std::min(at(from), side - 1);
        return std::pair(start, std::max(at(to), start + 1));
    };
    auto [left, right] = span(inside.Left, inside.Right, part.Left, part.Width(), recipe.Width);
    auto [top, bottom] = span(inside.Top, inside.Bottom, part.Top, part.Height(), recipe.Height);
    TBitmap preview(recipe.Width, recipe.Height, TPixelFormat::pf32bit);
    TBitmap shared = ResampleBitmap(CopyPicturePart(picture, inside), right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        std::copy_n(shared.Row(y - top), 4 * std::size_t(right - left), preview.Row(y) + 4 * left);
    if (*format != TPixelFormat::pf32bit) {
        LayOverWhite(preview);
        preview.SetPixelFormat(*format);
    }
    return preview;
}

std::vector<std::uint8_t> MakePreviewPage(const TBitmap& preview, bool transparent, int x, int y)
{
    bool png = std::max(preview.Width(), preview.Height()) > kMaxBmpPageSide;
    bool picked = transparent && x >= 0 && y >= 0 && x < preview.Width() && y < preview.Height();
    if (png || preview.PixelFormat() == TPixelFormat::pf32bit) {
        TBitmap rgba = preview;
        rgba.SetPixelFormat(TPixelFormat::pf32bit);
        if (picked)
            ClearColourAt(rgba, x, y);
        return png ? EncodePngPage(rgba) : EncodePageImage(rgba, 32);
    }
    std::vector<std::uint8_t> page = EncodePageImage(preview, preview.BitCount());
    if (!picked)
        return page;
    TIconResource resource;
    if (!AddImageToIconResource(resource, page.data(), std::uint32_t(page.size())))
        Fail(GetLastErrorMessage());
    MakeNewANDMaskBasedOnPoint(resource.Pages.front(), x, y);
    return page;
}

std::vector<std::uint8_t> MakeIconPage(const TBitmap& picture, const TPageRecipe& recipe)
{
    return MakePreviewPage(MakePreview(picture, recipe), recipe.Transparent, recipe.X, recipe.Y);
}
