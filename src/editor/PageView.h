#pragma once
// The editor's view of one page: a 130 x 130 teal panel with the page centred in it,
// at its true size; a page larger than 128 pixels is scaled down to fit, keeping its
// shape, so that it is seen whole.
#include "icon/QVIcon.h"

constexpr int kPageViewSide = 130;
constexpr int kMaxShownSide = 128;
inline constexpr TRgba kPageViewColor{0, 128, 128, 255};

struct TShownPage {
    int Width = 0;
    int Height = 0;
    bool operator==(const TShownPage&) const = default;
};

// The size the page of width x height is shown at.
TShownPage ShownSize(int width, int height);

// The page drawn over the panel colour at the size it is shown at, for a screen of
// `scale` device pixels per pixel: a page smaller than those pixels is enlarged pixel
// by pixel, so that its edges stay hard.
TBitmap RenderPage(const TQVIcon& icon, int page, double scale = 1);

// The page's pixel under (x, y) of the shown page.
void ViewToPage(const TQVIcon& icon, int page, int& x, int& y);
