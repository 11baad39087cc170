/*
 * Computes where the icon grid's cells lie for a TQVImageList2 source. Outside Raw mode every cell
 * takes the size of item 0, so the grid has Columns() equal columns and the top index is a
 * multiple of it. In Raw mode cells keep their own widths, and Recalc fills rowStarts_ with the
 * first item of each row, using the same StartsNewRow rule that VisibleCells applies. Recalc must
 * follow SetSource and SetViewSize so that topIndex_, topRow_ and scrollMax_ agree before
 * scrolling. VisibleCells is the one walk shared by painting, hit tests and rubber-band selection.
 */
#include "views/GridLayout.h"

#include <algorithm>

void TGridLayout::SetSource(const TQVImageList2* source)
{
    source_ = source;
    // A new source starts at the top with no scroll range and no row table until Recalc.
    topIndex_ = topRow_ = scrollMax_ = 0;
    rowStarts_.clear();
}

void TGridLayout::SetViewSize(int layoutWidth, int height)
{
    layoutWidth_ = std::max(layoutWidth, 0);
    height_ = std::max(height, 0);
}

// At least one column even in a view narrower than a cell: width 250 and cells of 64 give 3.
int TGridLayout::Columns() const { return std::max(1, layoutWidth_ / cellWidth_); }

void TGridLayout::Recalc()
{
    // With no items the old state is left unchanged.
    if (!source_ || source_->Count() == 0)
        return;
    int count = source_->Count();
    if (!Raw()) {
        source_->GetCellSize(0, cellWidth_, cellHeight_);
        cellWidth_ = std::max(cellWidth_, 1);
        cellHeight_ = std::max(cellHeight_, 1);
        int columns = Columns(), rows = std::max(1, height_ / cellHeight_);
        // Goes back to the top when the old top lies past the end or when every item fits on one
        // screen.
        if (count < topIndex_ || columns * rows >= count)
            topIndex_ = 0;
        // Rounds up: 10 items in 3 columns take 4 rows.
        int totalRows = count / columns + (count % columns ? 1 : 0);
        // A top that is not at a row start rounds up to the next row: top index 4 with 3 columns
        // gives row 2, and so top index 6.
        topRow_ = topIndex_ / columns + (topIndex_ % columns ? 1 : 0);
        // For example, 10 rows with 4 fitting give 7, so the top row may range from 0 to 7.
        scrollMax_ = totalRows >= rows ? totalRows - rows + 1 : 0;
        topRow_ = std::min(topRow_, scrollMax_);
        topIndex_ = topRow_ * columns;
        return;
    }
    // Row 0 always starts at item 0.
    rowStarts_.assign(1, 0);
    int x = 0, oldTop = topIndex_;
    topRow_ = 0;
    for (int i = 0; i < count; ++i) {
        int width = source_->GetItemMetrics(i).CellWidth;
        if (StartsNewRow(x, width)) {
            rowStarts_.push_back(i);
            x = 0;
        }
        x += width;
        // The row that holds the old top item becomes the top row, so the view starts at that
        // row's first item.
        if (i == oldTop)
            topRow_ = int(rowStarts_.size()) - 1;
    }
    // The last row may itself be the top row.
    scrollMax_ = int(rowStarts_.size()) - 1;
    topRow_ = std::min(topRow_, scrollMax_);
    topIndex_ = rowStarts_[std::size_t(topRow_)];
}

std::vector<TGridLayout::TCell> TGridLayout::VisibleCells() const
{
    std::vector<TCell> cells;
    if (!source_)
        return cells;
    int x = 0, y = 0, rowHeight = 0, count = source_->Count();
    // Each cell starts at x 0 on its row; the first cell of a row is placed even when wider than
    // the layout, because StartsNewRow needs x > 0.
    for (int i = topIndex_; i < count && y < height_; ++i) {
        TItemMetrics metrics = source_->GetItemMetrics(i);
        if (StartsNewRow(x, metrics.CellWidth)) {
            x = 0;
            // The row just ended is as tall as its tallest cell, so rows of mixed heights do not
            // overlap.
            y += rowHeight;
            rowHeight = 0;
            // A row that would start at or below the bottom edge is not drawn; a row that starts
            // above it but runs past it is included.
            if (y >= height_)
                break;
        }
        cells.push_back({i, x, y, metrics.CellWidth, metrics.CellHeight});
        x += metrics.CellWidth;
        rowHeight = std::max(rowHeight, metrics.CellHeight);
    }
    return cells;
}

bool TGridLayout::ItemPosition(int index, int& x, int& y) const
{
    for (const TCell& cell : VisibleCells())
        if (cell.Index == index) {
            x = cell.X;
            y = cell.Y;
            return true;
        }
    return false;
}

int TGridLayout::RowHeight(int row) const
{
    // Raw mode only; row must index rowStarts_. The last row ends at the item count.
    int first = rowStarts_[std::size_t(row)];
    int end = std::size_t(row) + 1 < rowStarts_.size() ? rowStarts_[std::size_t(row) + 1] : source_->Count();
    int height = 0;
    for (int i = first; i < end; ++i)
        height = std::max(height, source_->GetItemMetrics(i).CellHeight);
    return height;
}

int TGridLayout::ItemAt(int x, int y, TPart& part) const
{
    part = ptCell;
    if (!source_ || x < 0 || y < 0 || y >= height_)
        return -1;
    for (const TCell& cell : VisibleCells()) {
        if (x < cell.X || x >= cell.X + cell.Width || y < cell.Y || y >= cell.Y + cell.Height)
            continue;
        TItemMetrics metrics = source_->GetItemMetrics(cell.Index);
        int imageLeft = cell.X + (cell.Width - metrics.ImageWidth) / 2;
        // The image area starts 2 pixels below the cell top and is centred across the cell. The
        // caption area is the cell's bottom 22 pixels, inset by 5 on each side. Any other point of
        // the cell is ptCell.
        if (cell.Y + 2 < y && y <= cell.Y + 2 + metrics.ImageHeight && imageLeft <= x && x <= imageLeft + metrics.ImageWidth)
            part = ptImage;
        else if (cell.Y + cell.Height - 22 <= y && cell.X + 5 <= x && x <= cell.X + cell.Width - 5)
            part = ptCaption;
        return cell.Index;
    }
    return -1;
}

int TGridLayout::VisibleRows() const
{
    // Whole rows only: a height of 300 with cells of 64 gives 4.
    if (!Raw())
        return height_ / cellHeight_;
    int rows = 0, sum = 0;
    // The row that crosses the bottom edge counts too: with rows of 100 in a height of 250, the
    // sums before each row are 0, 100 and 200, which gives 3 rows.
    for (int row = topRow_; row < int(rowStarts_.size()) && sum <= height_; ++row, ++rows)
        sum += RowHeight(row);
    return rows;
}

void TGridLayout::SetTopRow(int row)
{
    topRow_ = std::clamp(row, 0, scrollMax_);
    // In Raw mode an empty row table, before any Recalc or with no items, gives top 0.
    topIndex_ = Raw() ? (rowStarts_.empty() ? 0 : rowStarts_[std::size_t(topRow_)]) : topRow_ * Columns();
}

void TGridLayout::ScrollTo(int where)
{
    if (where == 0) {
        topIndex_ = topRow_ = 0;
    } else if (scrollMax_ > 0) {
        // The end is the row before scrollMax_, or row 1 when scrollMax_ is 1; with scrollMax_ 0
        // the top is left as is.
        SetTopRow(scrollMax_ == 1 ? 1 : scrollMax_ - 1);
    }
}

bool TGridLayout::Scroll(TScrollCode code, int position)
{
    if (!source_ || source_->Count() == 0)
        return false;
    int before = topIndex_, row = topRow_;
    switch (code) {
    case scLineUp: row = topRow_ > 0 ? topRow_ - 1 : topRow_; break;
    case scLineDown: row = topRow_ < scrollMax_ ? topRow_ + 1 : topRow_; break;
    case scPageUp: row = std::max(0, topRow_ - VisibleRows()); break;
    case scPageDown: row = std::min(scrollMax_, topRow_ + VisibleRows()); break;
    case scTop: row = 0; break;
    case scBottom: row = scrollMax_; break;
    // SetTopRow clamps a position from outside into 0 to scrollMax_.
    case scPosition: row = position; break;
    }
    SetTopRow(row);
    return topIndex_ != before;
}

std::vector<int> TGridLayout::SelectBlock(TQVImageList2& source, int anchor, int hit) const
{
    std::vector<int> changed;
    // Raw mode has no grid of columns, so nothing is selected or changed.
    if (Raw())
        return changed;
    int columns = Columns();
    // Anchor and hit are item indices, turned into row and column. With 5 columns, anchor 2 (row
    // 0, column 2) and hit 13 (row 2, column 3) select items 2, 3, 7, 8, 12 and 13.
    int firstRow = std::min(anchor / columns, hit / columns), lastRow = std::max(anchor / columns, hit / columns);
    int firstColumn = std::min(anchor % columns, hit % columns), lastColumn = std::max(anchor % columns, hit % columns);
    for (int n = 0; n < source.Count(); ++n) {
        int row = n / columns, column = n % columns;
        bool selected = row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
        // Only items whose state differs are set and reported.
        if (source.GetSelected(n) != selected) {
            source.SetSelected(n, selected);
            changed.push_back(n);
        }
    }
    return changed;
}

std::vector<int> TGridLayout::SelectByRect(TQVImageList2& source, const TRect& rect) const
{
    std::vector<int> changed;
    auto set = [&](int index, bool selected) {
        if (source.GetSelected(index) != selected) {
            source.SetSelected(index, selected);
            changed.push_back(index);
        }
    };
    // Items above the view are unselected.
    for (int i = 0; i < topIndex_ && i < source.Count(); ++i)
        set(i, false);
    int next = topIndex_;
    for (const TCell& cell : VisibleCells()) {
        // Cells of a row cut by the bottom edge, and everything after them, stay unselected
        // through the last loop, since next is past only the cells shown whole.
        if (cell.Y + cell.Height > height_)
            break;
        int centreX = cell.X + cell.Width / 2, centreY = cell.Y + cell.Height / 2;
        set(cell.Index, rect.Left <= centreX && centreX <= rect.Right && rect.Top <= centreY && centreY <= rect.Bottom);
        next = cell.Index + 1;
    }
    for (int i = next; i < source.Count(); ++i)
        set(i, false);
    return changed;
}
