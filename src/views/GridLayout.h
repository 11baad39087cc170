#pragma once
// The arithmetic of the icon grid: layout of the cells in rows, the top of the view
// and the scroll range, hit tests, scrolling and the selection rules of block and
// rubber-band selection. The widget paints and forwards input; this class decides.
#include "views/QVImageList2.h"

#include <vector>

class TGridLayout {
public:
    enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scTop, scBottom, scPosition };
    enum TPart { ptImage = 0, ptCaption = 1, ptCell = 2 };
    struct TCell {
        int Index, X, Y, Width, Height;
    };

    void SetSource(const TQVImageList2* source);
    const TQVImageList2* Source() const { return source_; }
    // The width cells may take (the control's width less the scroll bar's) and the height.
    void SetViewSize(int layoutWidth, int height);
    int LayoutWidth() const { return layoutWidth_; }

    // Lays the cells out again after a change of size, items or view mode.
    void Recalc();
    int TopIndex() const { return topIndex_; }
    int TopRow() const { return topRow_; }
    int ScrollMax() const { return scrollMax_; }

    // The cells drawn in the view, from the top index down to the bottom edge. Painting
    // draws these and hit testing looks in them, so the two agree on every cell.
    std::vector<TCell> VisibleCells() const;
    // The item whose cell is drawn under a point of the view and the part hit, or -1.
    int ItemAt(int x, int y, TPart& part) const;
    // The top-left corner of an item drawn in the view; false for one that is not.
    bool ItemPosition(int index, int& x, int& y) const;

    // The rows that one page moves, counted from the top row.
    int VisibleRows() const;
    // 0 to the top, 1 to the end.
    void ScrollTo(int where);
    // True when the top index changed.
    bool Scroll(TScrollCode code, int position = 0);

    // Selects the items in the rectangle of rows and columns between the anchor and the
    // hit item, unselects all others (not in Raw mode); answers the items that changed.
    std::vector<int> SelectBlock(TQVImageList2& source, int anchor, int hit) const;
    // Selects the items in view whose cell centre lies in the rectangle (edges
    // included), unselects all others; answers the items that changed.
    std::vector<int> SelectByRect(TQVImageList2& source, const TRect& rect) const;

private:
    bool Raw() const { return source_ && source_->GetViewMode() == vmRaw; }
    int Columns() const;
    // A cell of this width at x on a row starts the next row instead: the one rule of
    // the row table and of painting.
    bool StartsNewRow(int x, int width) const { return x > 0 && x + width > layoutWidth_; }
    int RowHeight(int row) const; // Raw mode
    void SetTopRow(int row);

    const TQVImageList2* source_ = nullptr;
    int layoutWidth_ = 0, height_ = 0;
    int cellWidth_ = 1, cellHeight_ = 1; // of item 0, outside Raw mode
    int topIndex_ = 0, topRow_ = 0, scrollMax_ = 0;
    std::vector<int> rowStarts_; // Raw mode: the first item of each row
};
