/*
 * Default drawing and geometry of the icon-grid list: the caption colour follows the background,
 * and the caption and edit boxes sit at the bottom of each cell.
 */
#include "views/QVImageList2.h"

#include "icon/Resample.h"

#include "views/DragFiles.h"

#include <algorithm>
#include <cmath>

TColor CaptionColorOn(TColor background)
{
    // Colours are 0x00BBGGRR, so red is the low byte. Lightness is (max + min) / 2 as a percent of
    // 255: grey 0x808080 gives 50, so its caption is white.
    int r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
    int extremes = std::max({r, g, b}) + std::min({r, g, b});
    long lightness = std::lround(100.0 * extremes / 2.0 / 255.0);
    return lightness <= 50 ? 0x00FFFFFF : 0x00000000;
}

void TQVImageList2::SetBackColor(TColor colour)
{
    backColor_ = colour;
    captionColor_ = CaptionColorOn(colour);
}

void TQVImageList2::DrawCell(TBitmap& canvas, int index, double scale) const
{
    if (scale == 1) {
        DrawItem(canvas, false, 0, 0, index);
        return;
    }
    TItemMetrics metrics = GetItemMetrics(index);
    TBitmap cell(std::max(metrics.CellWidth, 1), std::max(metrics.CellHeight, 1), TPixelFormat::pf32bit);
    DrawItem(cell, false, 0, 0, index);
    canvas = EnlargeNearest(cell, canvas.Width(), canvas.Height());
}

std::unique_ptr<TDragFiles> TQVImageList2::DragSelected() const { return nullptr; }

void TQVImageList2::GetCellSize(int index, int& width, int& height) const
{
    TItemMetrics metrics = GetItemMetrics(index);
    width = metrics.CellWidth;
    height = metrics.CellHeight;
}

TRect TQVImageList2::CaptionArea(int index, int x, int y) const
{
    TItemMetrics metrics = GetItemMetrics(index);
    // Both boxes start 22 pixels above the cell's bottom, and the edit box is one pixel further in
    // on each side: an 80-wide cell gives x+5..x+75 for the caption and x+6..x+74 for the edit
    // box.
    int top = y + metrics.CellHeight - 22;
    return {x + 5, top, x + metrics.CellWidth - 5, top + 20};
}

TRect TQVImageList2::EditBoxArea(int index, int x, int y) const
{
    TItemMetrics metrics = GetItemMetrics(index);
    int top = y + metrics.CellHeight - 22;
    return {x + 6, top + 1, x + 6 + metrics.CellWidth - 12, top + 1 + 18};
}
