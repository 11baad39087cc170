#pragma once
// The rules of the convert-image dialog, apart from its widgets: the source picture
// and its pages, the zoom of the picture view, the two marquees, the selection, the
// target size and depth, the preview and the transparent pick. Points are in the
// view's pixels (the shown picture at the current zoom); the preview is made from
// the page's own pixels under the chosen area.
#include "convert/ISeeBitmap.h"
#include "editor/ConvertFormat.h"
#include "icon/Bitmap.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ConverterItems {
template <std::size_t N>
constexpr std::array<TConvertItem, N + 1> Inserted(const std::array<TConvertItem, N>& items, std::size_t at,
                                                   TConvertItem item)
{
    std::array<TConvertItem, N + 1> result{};
    for (std::size_t i = 0, from = 0; i <= N; ++i)
        result[i] = i == at ? item : items[from++];
    return result;
}
}
// The converter's choices: the convert-format dialog's, plus 32 bits keeping the
// picture's alpha and 256 x 256 before "Custom".
inline constexpr auto kConverterDepthItems =
    ConverterItems::Inserted(kDepthItems, kDepthItems.size(), {"32 Bits (alpha)", 32});
inline constexpr auto kConverterSizeItems =
    ConverterItems::Inserted(kSizeItems, std::size_t(kCustomSizeItem), {"256 X 256", 256});
constexpr int kConverterCustomSizeItem = int(kConverterSizeItems.size()) - 1;
// "True Colors (24 Bits)" and "32 X 32".
constexpr int kConverterDefaultDepthItem = 4;
constexpr int kConverterDefaultSizeItem = 2;

class TImageConverter {
public:
    // The tags of the four tool buttons.
    enum TMode { cmZoomIn = 0, cmZoomOut = 1, cmFreeMarquee = 2, cmFixedMarquee = 3 };
    static constexpr double kZoomStep = 1.25;
    // The shown picture grows no further than this on a side.
    static constexpr int kMaxShownSide = 16384;

    // The source. A file that does not load keeps the old picture and leaves its
    // reason in ErrorText.
    bool LoadFile(const std::filesystem::path& fileName);
    // A pasted or captured picture: one page, shown at 100%.
    void SetPicture(const TBitmap& picture);
    bool HasPicture() const;
    // The page shown; empty without a source.
    const TBitmap& CurrentPicture() const;
    std::string ErrorText;
    // "Source:", or "Source: NAME" for a file.
    std::string SourceLabel() const { return sourceLabel_; }
    // "0", then one entry per further picture of the file.
    std::vector<std::string> PageNames() const;
    int Page() const { return page_; }
    // Shows the page at 100%; false when it was already shown or is not there.
    bool ChoosePage(int page);

    // The view.
    int ShownWidth() const { return shownWidth_; }
    int ShownHeight() const { return shownHeight_; }
    TMode Mode() const { return mode_; }
    void SetMode(TMode mode);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    // The frame of the free marquee while it is dragged (corners in drag order, so
    // the rectangle may be upside down), of the fixed marquee in its mode (drawn
    // with a pen of 2); none otherwise.
    std::optional<TRect> FreeFrame() const;
    std::optional<TRect> FixedFrame() const;
    // Whether the view scrolls: in every mode but the fixed marquee.
    bool ViewScrolls() const { return mode_ != cmFixedMarquee; }
    // The shown picture's size multiplied or divided by 1.25; a picture that would
    // grow beyond kMaxShownSide or shrink below a pixel stays as it is.
    void Zoom(bool in);
    // The page at 100% again; the fixed marquee goes back to its start.
    void Reload();
    // The selection becomes the whole picture.
    void WholePicture();

    // "Image size: ...", "Scaling: ...", "Selected size: ...".
    std::string ImageSizeText() const;
    std::string ScalingText() const;
    std::string SelectedSizeText() const;

    // The target; each change remakes the preview.
    int TargetWidth() const { return targetWidth_; }
    int TargetHeight() const { return targetHeight_; }
    void SetTargetSize(int width, int height);
    int BitCount() const { return bitCount_; }
    void SetBitCount(int bitCount);
    int CustomWidth = 32, CustomHeight = 32;

    // The preview at the target size and depth; empty until something is selected.
    const TBitmap& Preview() const { return preview_; }
    bool HasPreview() const { return preview_.Width() > 0; }
    // The preview as the icon will show it: the picked colour transparent.
    TBitmap PreviewAsIcon() const;
    // A click on the preview: its colour becomes the transparent one.
    void PickTransparent(int x, int y);
    bool Transparent() const { return transparent_; }
    int TransparentX() const { return transparentX_; }
    int TransparentY() const { return transparentY_; }
    TRgba TransparentColour() const;

private:
    void ShowPage(int page);
    // The selection becomes the page's pixels under the shown rectangle.
    void Select(const TRect& shown);
    void RemakePreview();

    TISeeBitmap source_;
    std::string sourceLabel_ = "Source:";
    int page_ = 0;
    int shownWidth_ = 0, shownHeight_ = 0;
    TMode mode_ = cmZoomIn;
    int startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
    bool dragging_ = false;
    int fixedX_ = -10, fixedY_ = -10;
    TBitmap selection_;
    int targetWidth_ = 32, targetHeight_ = 32;
    int bitCount_ = 24;
    TBitmap preview_;
    bool transparent_ = false;
    int transparentX_ = 0, transparentY_ = 0;
};
