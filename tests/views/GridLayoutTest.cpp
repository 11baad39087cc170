/*
 * Checks TGridLayout, which places the items of a TQVImageList2 in rows for a view of a given
 * size, scrolls by whole rows, maps points to items and parts of cells, and selects blocks or by
 * rubber band. TFakeItems supplies equal cells (vmWindows) or one width per item (vmRaw). Layout()
 * sets the source, then the view size, then calls Recalc. A changed size needs another Recalc, as
 * the scroll test shows.
 */
#include "views/GridLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Items of fixed cells, or of the widths given in Raw mode.
class TFakeItems : public TQVImageList2 {
public:
    // Every cell is width × height and the mode is vmWindows.
    TFakeItems(int count, int width, int height) : widths_(std::size_t(count), width), height_(height) {}
    // Cells take the given widths and the mode is vmRaw.
    explicit TFakeItems(std::vector<int> widths, int height) : widths_(std::move(widths)), height_(height), raw_(true) {}

    int Count() const override { return int(widths_.size()); }
    bool GetSelected(int index) const override { return selected_.count(index) > 0; }
    void SetSelected(int index, bool selected) override
    {
        if (selected)
            selected_.insert(index);
        else
            selected_.erase(index);
    }
    TViewMode GetViewMode() const override { return raw_ ? vmRaw : vmWindows; }
    // For a 100 × 60 cell this gives the 60 × 28 image used in the hit-test comment: 100 − 40 and
    // 60 − 32.
    TItemMetrics GetItemMetrics(int index) const override
    {
        int width = widths_[std::size_t(index)];
        return {width, height_ - 32, width - 40, height_};
    }
    // The set is ordered, so indexes come back ascending.
    std::vector<int> Selected() const { return {selected_.begin(), selected_.end()}; }

private:
    std::vector<int> widths_;
    int height_;
    bool raw_ = false;
    std::set<int> selected_;
};

TGridLayout Layout(const TQVImageList2& items, int width, int height)
{
    TGridLayout layout;
    layout.SetSource(&items);
    layout.SetViewSize(width, height);
    layout.Recalc();
    return layout;
}
}

// A 500 × 300 view holds 5 columns and 5 rows of 100 × 60 cells. The expected maxima fit rows −
// visible rows + 1, never below 0. That gives 5 rows → 1, 4 rows → 0, and 100 items in 20 rows →
// 16. Paging moves 5 rows, to index 25. The bottom is row 16, index 80, and no line further down
// is possible.
TEST(GridLayout, ScrollRange)
{
    TFakeItems exact(25, 100, 60);
    EXPECT_EQ(Layout(exact, 500, 300).ScrollMax(), 1); // 25 cells in 5 x 5
    TFakeItems fewer(20, 100, 60);
    EXPECT_EQ(Layout(fewer, 500, 300).ScrollMax(), 0);
    TFakeItems many(100, 100, 60);
    TGridLayout layout = Layout(many, 500, 300);
    EXPECT_EQ(layout.ScrollMax(), 16);
    EXPECT_TRUE(layout.Scroll(TGridLayout::scPageDown));
    EXPECT_EQ(layout.TopRow(), 5);
    EXPECT_EQ(layout.TopIndex(), 25);
    EXPECT_TRUE(layout.Scroll(TGridLayout::scBottom));
    EXPECT_EQ(layout.TopIndex(), 80);
    EXPECT_FALSE(layout.Scroll(TGridLayout::scLineDown));
    layout.Scroll(TGridLayout::scLineUp);
    EXPECT_EQ(layout.TopRow(), 15);
    layout.ScrollTo(0);
    EXPECT_EQ(layout.TopIndex(), 0);
    layout.ScrollTo(1);
    EXPECT_EQ(layout.TopRow(), 15);
    // A wider view lays the same items out again and keeps the top in range.
    layout.SetViewSize(1000, 300);
    layout.Recalc();
    // 1000 wide gives 10 columns, so 100 items take 10 rows: 10 − 5 + 1 = 6. The top index stays
    // at the start of a row.
    EXPECT_EQ(layout.ScrollMax(), 6);
    EXPECT_LE(layout.TopRow(), 6);
    EXPECT_EQ(layout.TopIndex() % 10, 0);
}

// 520 wide holds 5 full columns and leaves a 20-pixel strip. At (150, 10) the point is in column 1
// and row 0, inside the image's y range 3..30, so the part is ptImage. At y 45 it is below the
// image, so ptCaption. At x 102 it is left of the image at 120..180, so ptCell. Row 1, column 2 is
// item 5 + 2 = 7, placed at (200, 60).
TEST(GridLayout, HitTests)
{
    TFakeItems items(12, 100, 60); // image 60 x 28, centred: x 20..80, y 3..30
    TGridLayout layout = Layout(items, 520, 300);
    TGridLayout::TPart part;
    EXPECT_EQ(layout.ItemAt(150, 10, part), 1);
    EXPECT_EQ(part, TGridLayout::ptImage);
    EXPECT_EQ(layout.ItemAt(150, 45, part), 1);
    EXPECT_EQ(part, TGridLayout::ptCaption);
    EXPECT_EQ(layout.ItemAt(102, 10, part), 1);
    EXPECT_EQ(part, TGridLayout::ptCell);
    EXPECT_EQ(layout.ItemAt(510, 10, part), -1); // the strip right of the last full column
    EXPECT_EQ(layout.ItemAt(250, 130, part), -1); // row 2, column 2 would be item 12 of 12
    EXPECT_EQ(layout.ItemAt(250, 70, part), 7);
    int x = 0, y = 0;
    ASSERT_TRUE(layout.ItemPosition(7, x, y));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 60);
}

// With 5 columns, item 2 is at row 0, column 2 and item 13 at row 2, column 3, so the block is
// columns 2..3 of rows 0..2. The changed list holds the 6 newly selected items plus item 19, which
// lost its selection.
TEST(GridLayout, BlockSelectionIsARectangleOfTheGrid)
{
    TFakeItems items(20, 100, 60);
    TGridLayout layout = Layout(items, 500, 300);
    items.SetSelected(19, true);
    std::vector<int> changed = layout.SelectBlock(items, 2, 13);
    EXPECT_EQ(items.Selected(), (std::vector<int>{2, 3, 7, 8, 12, 13}));
    EXPECT_EQ(changed.size(), 7u);
}

// 400 wide gives 4 columns. The first rectangle covers the centres of cells 0, 1, 4 and 5. The
// second stops short of every centre, so it clears the earlier selection and selects nothing.
TEST(GridLayout, RubberBandSelectsByCellCentre)
{
    TFakeItems items(12, 100, 60);
    TGridLayout layout = Layout(items, 400, 300);
    // Cell 0 spans 0..100 x 0..60, centre (50, 30); cell 5 spans 100..200 x 60..120, centre (150, 90).
    layout.SelectByRect(items, {40, 20, 160, 95});
    EXPECT_EQ(items.Selected(), (std::vector<int>{0, 1, 4, 5}));
    layout.SelectByRect(items, {51, 31, 149, 89}); // touches cells, covers no centre
    EXPECT_TRUE(items.Selected().empty());
}

// Five rows of 80 in a view 200 high show 2 whole rows, so the maximum is 5 − 2 + 1 = 4. In row 0,
// item 1 spans x 146..218, so x 250 hits nothing. In row 1, item 3 starts at x 300. The partly
// shown third row adds item 4 at y 160, which makes 5 visible cells. One line down starts at row
// 1, index 2.
TEST(GridLayout, RawRowsFollowTheCellWidths)
{
    TFakeItems items({146, 72, 300, 72, 72, 500, 90}, 80);
    TGridLayout layout = Layout(items, 400, 200);
    // Rows: [146 72] (+300 reaches 400), [300 72] (+72 reaches 444), [72] (+500), [500], [90].
    EXPECT_EQ(layout.ScrollMax(), 4);
    TGridLayout::TPart part;
    EXPECT_EQ(layout.ItemAt(150, 10, part), 1);
    EXPECT_EQ(layout.ItemAt(310, 90, part), 3);
    EXPECT_EQ(layout.ItemAt(10, 170, part), 4);
    EXPECT_EQ(layout.ItemAt(250, 10, part), -1);
    auto cells = layout.VisibleCells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[4].Index, 4);
    EXPECT_EQ(cells[4].Y, 160);
    layout.Scroll(TGridLayout::scLineDown);
    EXPECT_EQ(layout.TopIndex(), 2);
    EXPECT_TRUE(layout.SelectBlock(items, 0, 3).empty()); // no block selection in Raw mode
}

// 200 + 200 equals the width exactly, so items 0 and 1 share row 0 and item 2 alone opens row 1.
TEST(GridLayout, ARawRowThatFillsTheWidthExactlyKeepsItsLastCell)
{
    TFakeItems items({200, 200, 100}, 80);
    TGridLayout layout = Layout(items, 400, 200);
    TGridLayout::TPart part;
    EXPECT_EQ(layout.ItemAt(250, 10, part), 1);
    EXPECT_EQ(layout.ItemAt(50, 90, part), 2);
    EXPECT_TRUE(layout.Scroll(TGridLayout::scLineDown));
    EXPECT_EQ(layout.TopIndex(), 2);
}
