#pragma once
// TQVImageList2: what an icon grid shows, as the grid sees it: items with captions,
// selection and cell metrics, drawn by the list itself. The list draws the images and
// lines into a core bitmap; the grid widget draws the caption text, since the core
// has no fonts (CaptionArea and the colours tell it where and how).
#include "icon/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

class TDragFiles;

// A colour as 0x00BBGGRR.
using TColor = std::uint32_t;

enum TViewMode : std::uint8_t { vmDesktop = 0, vmWindows = 1, vmRaw = 2, vmSpecific = 3 };

// What a rendering of a cell depends on: the item and its revision. A null item
// means the rendering cannot be reused.
struct TCellKey {
    const void* Item = nullptr;
    std::uint64_t Revision = 0;
    bool operator==(const TCellKey&) const = default;
};

// The caption colour on a background: white on lightness 50 or less, black otherwise.
TColor CaptionColorOn(TColor background);

struct TItemMetrics {
    int CellWidth = 0, ImageHeight = 0, ImageWidth = 0, CellHeight = 0;
};

class TQVImageList2 {
public:
    virtual ~TQVImageList2() = default;

    virtual int Count() const { return 0; }
    virtual int DeletedCount() const { return 0; }
    virtual int SelectedCount() const { return 0; }
    virtual bool GetSelected(int) const { return false; }
    virtual void SetSelected(int, bool) {}
    virtual std::string GetCaption(int) const { return {}; }
    virtual void SetCaption(int, const std::string&) {}
    virtual TViewMode GetViewMode() const { return vmDesktop; }
    virtual TItemMetrics GetItemMetrics(int) const { return {}; }
    // Draws the cell's images and its caption line with the cell's top-left at (x, y);
    // while editing, the frame of the edit box in place of the caption.
    virtual void DrawItem(TBitmap&, bool /*editing*/, int /*y*/, int /*x*/, int /*index*/) const {}
    // Draws the cell for a screen of `scale` device pixels per pixel onto a canvas of
    // the cell's size times the scale. By default the cell drawn at its own size with
    // each pixel enlarged.
    virtual void DrawCell(TBitmap& canvas, int index, double scale) const;
    virtual TCellKey CellKey(int) const { return {}; }
    virtual void SelectAll() {}
    virtual void UnselectAll() {}
    virtual void InvertSelection() {}
    virtual void DeleteSelected() {}
    virtual void Undelete() {}
    virtual void ClearUndelete() {}
    // The selected items as the files a drag out of the grid offers; none when the
    // list has nothing to give.
    virtual std::unique_ptr<TDragFiles> DragSelected() const;

    void SetBackColor(TColor colour);
    TColor BackColor() const { return backColor_; }
    // White on backgrounds of lightness 50 or less, black otherwise.
    TColor CaptionColor() const { return captionColor_; }
    void GetCellSize(int index, int& width, int& height) const;

    // Where the caption of a cell at (x, y) goes, and the edit box while renaming.
    TRect CaptionArea(int index, int x, int y) const;
    TRect EditBoxArea(int index, int x, int y) const;

private:
    TColor backColor_ = 0x00FFFFFF;
    TColor captionColor_ = 0x00000000;
};
