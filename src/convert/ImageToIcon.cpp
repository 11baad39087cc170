/*
 * Turns a picture into one icon page in the two stages that MakeIconPage chains. MakePreview crops
 * the picture to the recipe's part as 32-bit BGRA and resamples it to the recipe's size. Below 32
 * bits, it also flattens the result over white and converts the depth. MakePreviewPage then
 * encodes that preview as a BMP or PNG page and, when asked, makes the colour at a point
 * transparent.
 */
#include "convert/ImageToIcon.h"

#include "common/Error.h"
#include "icon/IconKernel.h"
#include "icon/PageImage.h"
#include "icon/Resample.h"

#include <algorithm>

namespace {
// Blends each channel with white by its alpha, rounding to nearest: black at alpha 128 gives (0 +
// 255·127 + 127) / 255 = 127. It reads 4 bytes a pixel, so the bitmap must be 32 bits.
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
}

TBitmap CopyPicturePart(const TBitmap& picture, const TRect& wanted)
{
    if (picture.Width() == 0 || picture.Height() == 0)
        Fail("There is no picture to convert.");
    TRect part = wanted;
    if (part.Width() <= 0 || part.Height() <= 0)
        part = {0, 0, picture.Width(), picture.Height()};
    // A part that only overlaps the picture is allowed; only one wholly outside fails, such as
    // Left = 100 on a picture 100 pixels wide.
    if (part.Right <= 0 || part.Bottom <= 0 || part.Left >= picture.Width() || part.Top >= picture.Height())
        Fail("The chosen part lies outside the picture.");
    // Multiplied in 64 bits so a huge part cannot overflow before the limit is checked.
    if (std::uint64_t(part.Width()) * std::uint64_t(part.Height()) > TBitmap::kMaxPixels)
        Fail("The chosen part is too large.");
    // A 32-bit picture whose alpha is all 0 was written by a program that knows no
    // alpha, and counts as opaque.
    bool opaque = picture.PixelFormat() != TPixelFormat::pf32bit || !picture.HasAlpha();
    TBitmap copy(part.Width(), part.Height(), TPixelFormat::pf32bit);
    int left = std::max(part.Left, 0), right = std::min(part.Right, picture.Width());
    for (int y = std::max(part.Top, 0); y < std::min(part.Bottom, picture.Height()); ++y) {
        // Only the overlap is written; a part with Left = -10 starts writing at column 10 of the
        // copy.
        std::uint8_t* out = copy.Row(y - part.Top) + 4 * (left - part.Left);
        for (int x = left; x < right; ++x, out += 4) {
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
    TBitmap preview = ResampleBitmap(CopyPicturePart(picture, recipe.Part), recipe.Width, recipe.Height);
    // Alpha is flattened while the preview still has 4 bytes a pixel, before the depth changes.
    if (*format != TPixelFormat::pf32bit) {
        LayOverWhite(preview);
        preview.SetPixelFormat(*format);
    }
    return preview;
}

std::vector<std::uint8_t> MakePreviewPage(const TBitmap& preview, bool transparent, int x, int y)
{
    // A side of 128 stays BMP; 129 or more makes a 32-bit PNG page.
    bool png = std::max(preview.Width(), preview.Height()) > kMaxBmpPageSide;
    std::vector<std::uint8_t> page;
    if (png) {
        TBitmap rgba = preview;
        rgba.SetPixelFormat(TPixelFormat::pf32bit);
        page = EncodePngPage(rgba);
    } else {
        page = EncodePageImage(preview, preview.BitCount());
    }
    if (!transparent)
        return page;
    TIconResource resource;
    if (!AddImageToIconResource(resource, page.data(), std::uint32_t(page.size())))
        Fail(GetLastErrorMessage());
    if (!png) {
        MakeNewANDMaskBasedOnPoint(resource.Pages.front(), x, y);
        return page;
    }
    std::vector<std::uint8_t> replacement;
    if (!MakePngPageTransparentAtPoint(resource.Pages.front(), x, y, replacement))
        Fail(GetLastErrorMessage());
    // An empty replacement leaves the PNG page as it was.
    return replacement.empty() ? page : replacement;
}

std::vector<std::uint8_t> MakeIconPage(const TBitmap& picture, const TPageRecipe& recipe)
{
    return MakePreviewPage(MakePreview(picture, recipe), recipe.Transparent, recipe.X, recipe.Y);
}
