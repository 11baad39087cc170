#pragma once
// TQVImageList: what a thumbnail grid shows: equal cells, each drawn by the list,
// with selection and animation frames. The list draws the frame and the picture of a
// cell into a core bitmap; the texts of the cell it hands over, for the widget to
// write, since the core has no fonts.
#include "icon/Bitmap.h"
#include "views/QVImageList2.h"

#include <string>

struct TImageCellTexts {
    std::string Info;      // the line of size, depth and file size
    std::string Caption;   // shortened to fit the cell
    std::string Extension; // drawn in bold red at the top-left
    bool Selected = false;
};

class TQVImageList {
public:
    virtual ~TQVImageList() = default;

    virtual int Count() const { return 0; }
    virtual bool IsAnimated(int) const { return false; }
    virtual int FrameIndex(int) const { return 0; }
    virtual int CellWidth() const { return 0; }
    virtual int CellHeight() const { return 0; }
    virtual bool GetSelected(int) const { return false; }
    virtual void SetSelected(int, bool) {}
    // Draws the cell's bevel, background and picture into the rectangle of the canvas.
    virtual void DrawItem(TBitmap&, int /*index*/, const TRect& /*cell*/, int /*frame*/) const {}
    virtual void NextFrame(int) {}
    virtual void SelectAll() {}
    virtual void UnselectAll() {}

    virtual TImageCellTexts CellTexts(int) const { return {}; }
    // What a rendering of the cell depends on, so that the view can reuse it.
    virtual TCellKey CellKey(int) const { return {}; }
};
