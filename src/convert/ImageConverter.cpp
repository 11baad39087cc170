/*
 * Keeps the convert dialog's state: a loaded or pasted source with its pages, the shown size under
 * zoom, the marquees, the selection, and the preview made from it at the target size and depth.
 * Mouse calls act according to the current mode. A finished marquee goes through Select, which
 * maps view points back to page pixels, copies them and rebuilds the preview. RemakePreview runs
 * after every selection or target change and drops the transparent pick. ShowPage puts a page back
 * at 100% whenever the source, the page or a reload changes it.
 */
#include "convert/ImageConverter.h"

#include "convert/ImageToIcon.h"
#include "icon/PageImage.h"

#include <algorithm>
#include <cmath>

namespace {
std::string SizeText(int width, int height) { return std::to_string(width) + " X " + std::to_string(height); }
}

bool TImageConverter::LoadFile(const std::filesystem::path& fileName)
{
    TISeeBitmap loaded;
    loaded.LoadFromFile(fileName);
    if (loaded.Width() == 0 || loaded.Height() == 0) {
        ErrorText = loaded.ErrorText;
        return false;
    }
    source_ = std::move(loaded);
    sourceLabel_ = "Source: " + fileName.filename().string();
    // The selection and preview of the old source stay until something new is selected.
    ShowPage(0);
    return true;
}

void TImageConverter::SetPicture(const TBitmap& picture)
{
    // Resetting first drops a previous file's sub-images, so PageNames then gives only "0".
    source_ = TISeeBitmap();
    source_.Assign(picture);
    sourceLabel_ = "Source:";
    ShowPage(0);
}

bool TImageConverter::HasPicture() const { return CurrentPicture().Width() > 0 && CurrentPicture().Height() > 0; }

const TBitmap& TImageConverter::CurrentPicture() const
{
    // Page 0 is the main picture and page n is sub-image n - 1; ChoosePage keeps page_ within that
    // range.
    return page_ == 0 ? source_ : source_.SubImages[std::size_t(page_ - 1)].Bitmap;
}

std::vector<std::string> TImageConverter::PageNames() const
{
    std::vector<std::string> names;
    // The loop runs to the sub-image count itself, so two sub-images give "0", "1", "2".
    for (std::size_t i = 0; i <= source_.SubImages.size(); ++i)
        names.push_back(std::to_string(i));
    return names;
}

bool TImageConverter::ChoosePage(int page)
{
    if (page == page_ || page < 0 || std::size_t(page) > source_.SubImages.size())
        return false;
    ShowPage(page);
    return true;
}

void TImageConverter::ShowPage(int page)
{
    page_ = page;
    shownWidth_ = CurrentPicture().Width();
    shownHeight_ = CurrentPicture().Height();
}

void TImageConverter::SetMode(TMode mode)
{
    // Entering the fixed marquee parks its point at -10, -10, which keeps its frame off the view
    // until the pointer moves.
    if (mode == cmFixedMarquee && mode_ != cmFixedMarquee)
        fixedX_ = fixedY_ = -10;
    mode_ = mode;
    // Any mode change, even to the same mode, cancels a free drag in progress.
    dragging_ = false;
}

void TImageConverter::MouseDown(int x, int y)
{
    if (mode_ == cmZoomIn || mode_ == cmZoomOut) {
        // The click's position plays no part in the zoom.
        Zoom(mode_ == cmZoomIn);
    } else if (mode_ == cmFreeMarquee) {
        startX_ = endX_ = x;
        startY_ = endY_ = y;
        dragging_ = true;
    }
}

void TImageConverter::MouseMove(int x, int y)
{
    if (mode_ == cmFreeMarquee && dragging_) {
        endX_ = x;
        endY_ = y;
    } else if (mode_ == cmFixedMarquee) {
        fixedX_ = x;
        fixedY_ = y;
    }
}

void TImageConverter::MouseUp(int x, int y)
{
    if (mode_ == cmFreeMarquee && dragging_) {
        endX_ = x;
        endY_ = y;
        dragging_ = false;
        // The corners are sorted, so a drag in any direction selects the same area.
        Select({std::min(startX_, endX_), std::min(startY_, endY_), std::max(startX_, endX_),
                std::max(startY_, endY_)});
    } else if (mode_ == cmFixedMarquee) {
        // The area is the one framed last, before the pointer's release point.
        Select({fixedX_ - targetWidth_, fixedY_ - targetHeight_, fixedX_, fixedY_});
        // After the selection, the fixed frame moves to the release point.
        fixedX_ = x;
        fixedY_ = y;
    }
}

std::optional<TRect> TImageConverter::FreeFrame() const
{
    if (mode_ != cmFreeMarquee || !dragging_)
        return std::nullopt;
    return TRect{startX_, startY_, endX_, endY_};
}

std::optional<TRect> TImageConverter::FixedFrame() const
{
    if (mode_ != cmFixedMarquee)
        return std::nullopt;
    // The frame lies 2 pixels outside the area on each side, so the pen does not cover it. For a
    // 32 x 32 target at point 100, 100 the frame is 66, 66 to 102, 102.
    return TRect{fixedX_ - targetWidth_ - 2, fixedY_ - targetHeight_ - 2, fixedX_ + 2, fixedY_ + 2};
}

void TImageConverter::Zoom(bool in)
{
    if (!HasPicture())
        return;
    // Each step rounds: a side of 32 zooms in to 40 and out to 26 (25.6).
    auto step = [in](int side) { return int(std::lround(in ? side * kZoomStep : side / kZoomStep)); };
    int width = step(shownWidth_), height = step(shownHeight_);
    // Both sides change or neither does, which keeps the aspect of the shown picture.
    if (width < 1 || height < 1 || width > kMaxShownSide || height > kMaxShownSide)
        return;
    shownWidth_ = width;
    shownHeight_ = height;
}

void TImageConverter::Reload()
{
    ShowPage(page_);
    // Unlike ShowPage alone, a reload also parks the fixed marquee.
    fixedX_ = fixedY_ = -10;
}

void TImageConverter::WholePicture()
{
    if (HasPicture())
        Select({0, 0, shownWidth_, shownHeight_});
}

void TImageConverter::Select(const TRect& shown)
{
    if (!HasPicture() || shown.Width() <= 0 || shown.Height() <= 0)
        return;
    const TBitmap& page = CurrentPicture();
    // Scales a view coordinate to the page: on a page 100 wide shown at 125, x 50 maps to 40.
    auto map = [](int at, int pageSide, int shownSide) {
        return int(std::lround(double(at) * pageSide / shownSide));
    };
    TRect part{map(shown.Left, page.Width(), shownWidth_), map(shown.Top, page.Height(), shownHeight_),
               map(shown.Right, page.Width(), shownWidth_), map(shown.Bottom, page.Height(), shownHeight_)};
    // At a zoom below 100% a thin area still takes a pixel of the page.
    part.Right = std::max(part.Right, part.Left + 1);
    part.Bottom = std::max(part.Bottom, part.Top + 1);
    // An area wholly left of, above, right of or below the page keeps the old selection. One that
    // only overlaps the page goes to CopyPicturePart as mapped.
    if (part.Right <= 0 || part.Bottom <= 0 || part.Left >= page.Width() || part.Top >= page.Height())
        return;
    selection_ = CopyPicturePart(page, part);
    RemakePreview();
}

std::string TImageConverter::ImageSizeText() const
{
    return "Image size: " + (HasPicture() ? SizeText(shownWidth_, shownHeight_) : std::string("none"));
}

std::string TImageConverter::ScalingText() const
{
    if (!HasPicture())
        return "Scaling: none";
    // Shown width over page width, rounded: 40 shown over 32 gives "125%".
    return "Scaling: " + std::to_string(std::lround(shownWidth_ * 100.0 / CurrentPicture().Width())) + "%";
}

std::string TImageConverter::SelectedSizeText() const
{
    if (mode_ == cmFreeMarquee && dragging_)
        return "Selected size: " + SizeText(endX_ - startX_, endY_ - startY_);
    if (mode_ == cmFixedMarquee)
        return "Selected size: " + SizeText(targetWidth_, targetHeight_);
    return "Selected size: No";
}

void TImageConverter::SetTargetSize(int width, int height)
{
    targetWidth_ = width;
    targetHeight_ = height;
    // Parks the fixed marquee again, since its frame size has just changed.
    if (mode_ == cmFixedMarquee)
        fixedX_ = fixedY_ = -10;
    RemakePreview();
}

void TImageConverter::SetBitCount(int bitCount)
{
    bitCount_ = bitCount;
    RemakePreview();
}

void TImageConverter::RemakePreview()
{
    // Every remake drops the transparent pick, since its point belongs to the old preview.
    transparent_ = false;
    // Without a selection, the earlier preview, if any, is kept.
    if (selection_.Width() == 0)
        return;
    TPageRecipe recipe;
    recipe.Width = targetWidth_;
    recipe.Height = targetHeight_;
    recipe.BitCount = bitCount_;
    preview_ = MakePreview(selection_, recipe);
}

TBitmap TImageConverter::PreviewAsIcon() const
{
    if (!HasPreview())
        return {};
    // The preview goes through a real icon page, so it looks as the icon will.
    return DecodePage(MakePreviewPage(preview_, transparent_, transparentX_, transparentY_));
}

void TImageConverter::PickTransparent(int x, int y)
{
    if (!HasPreview() || x < 0 || y < 0 || x >= preview_.Width() || y >= preview_.Height())
        return;
    transparent_ = true;
    transparentX_ = x;
    transparentY_ = y;
}

// Reads the pixel at the stored pick point, which is 0, 0 until a pick is made.
TRgba TImageConverter::TransparentColour() const { return preview_.Pixel(transparentX_, transparentY_); }
