/*
 * Sizes, draws and maps the editor's page view. ShownSize picks the size a page is shown at,
 * RenderPage paints the page over the panel colour at that size times the screen scale, and
 * ViewToPage maps a point on the shown page back to a page pixel. All three reach the page through
 * PageOf, so page must be a valid index.
 */
#include "editor/PageView.h"

#include "icon/IconKernel.h"
#include "icon/Resample.h"

#include <algorithm>
#include <cmath>

namespace {
const TIconPage& PageOf(const TQVIcon& icon, int page) { return icon.Resource().Pages[std::size_t(page)]; }
}

TShownPage ShownSize(int width, int height)
{
    int larger = std::max(width, height);
    // Adding larger / 2 rounds to the nearest pixel: a 256 x 64 page gives (32768 + 128) / 256 =
    // 128 by (8192 + 128) / 256 = 32.
    if (larger <= kMaxShownSide)
        return {width, height};
    // Rounded, but never to nothing: a page of 256 x 1 still shows a line.
    return {std::max(1, (width * kMaxShownSide + larger / 2) / larger),
            std::max(1, (height * kMaxShownSide + larger / 2) / larger)};
}

TBitmap RenderPage(const TQVIcon& icon, int page, double scale)
{
    const TIconPage& entry = PageOf(icon, page);
    TShownPage shown = ShownSize(entry.Width, entry.Height);
    int width = std::max(1, int(std::lround(shown.Width * scale)));
    int height = std::max(1, int(std::lround(shown.Height * scale)));
    TBitmap canvas(width, height, TPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.SetPixel(x, y, kPageViewColor);
    // The page itself is drawn: a search by its format could pick another page of it.
    TIconResource single{{entry}};
    int pageWidth = entry.Width, pageHeight = entry.Height, bitCount = entry.BitCount;
    if (auto picture = MakeIconFromResourceEx(single, pageWidth, pageHeight, bitCount)) {
        // A 16 x 16 page at scale 2 gets a 32 x 32 canvas, so it is first enlarged
        // nearest-neighbour rather than smoothed by the draw.
        if (width > pageWidth || height > pageHeight)
            picture->Color = EnlargeNearest(picture->Color, width, height);
        DrawIconPicture(canvas, {0, 0, width, height}, *picture);
    }
    return canvas;
}

void ViewToPage(const TQVIcon& icon, int page, int& x, int& y)
{
    const TIconPage& entry = PageOf(icon, page);
    TShownPage shown = ShownSize(entry.Width, entry.Height);
    // Scales back by page size over shown size, truncating: on a 256-wide page shown at 128, x =
    // 50 becomes 100, and pages of 128 or less map one to one.
    x = x * entry.Width / shown.Width;
    y = y * entry.Height / shown.Height;
}
