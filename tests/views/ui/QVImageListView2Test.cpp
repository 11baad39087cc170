/*
 * Drives the icon grid view through its viewport with simulated clicks, drags, wheel turns, key
 * presses and drag-and-drop events, then checks selection, scrolling, hit testing, painting,
 * in-place renaming and the files or icons a drag hands on. TGridFixture builds a list of two-page
 * icons, binds it to a TSPIconList2 source and sizes the view so a chosen number of 93 x 64 cells
 * fit beside the scroll bar; its Image and Caption helpers turn an item index into viewport
 * points. TColouredCells is a raw-mode source that paints each cell in a colour encoding its
 * index, so a grabbed screenshot can be compared pixel by pixel with ItemAt. Drag and DropOn send
 * the press-move-release and enter-move-drop sequences the tests share.
 */
#include "views/ui/QVImageListView2.h"
#include "convert/IconImport_Icon.h"
#include "views/SPIconList2.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <set>

namespace {
// A grid over count icons in Windows mode (cells 93 x 64), columns x rows cells in view.
struct TGridFixture {
    // Each icon gets a 16 and a 32 pixel page and the name "Icon i", which the renaming and drag
    // tests read back.
    TGridFixture(int count, int columns, int rows)
    {
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(16, 16, 8, i));
            icon->AddImage(MakeBmpPage(32, 32, 8, i));
            icon->SetName("Icon " + std::to_string(i));
            list.Add(std::move(icon));
        }
        items.BindIconList(&list);
        // Without a frame the cells start at the viewport's origin, so the fixed coordinates below
        // hit them.
        view.setFrameShape(QFrame::NoFrame);
        int scrollBar = view.verticalScrollBar()->sizeHint().width();
        // The scroll bar's width is added so exactly the requested columns fit; for 5 columns the
        // cells take 465 pixels.
        view.resize(93 * columns + scrollBar, 64 * rows);
        view.show();
        view.SetSource(&items);
    }
    // The centre of item i's image or caption, for the first rows in view.
    QPoint Image(int i, int columns) const { return {93 * (i % columns) + 46, 64 * (i / columns) + 18}; }
    QPoint Caption(int i, int columns) const { return {93 * (i % columns) + 46, 64 * (i / columns) + 52}; }
    // Reads the selection from the source rather than from the view, so the tests see what the
    // view stored.
    std::vector<int> Selected() const
    {
        std::vector<int> selected;
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetSelected(i))
                selected.push_back(i);
        return selected;
    }

    TQVIconList list;
    TSPIconList2 items;
    TQVImageListView2 view;
};

void Click(TQVImageListView2& view, QPoint point, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, point);
}

// Raw-mode items of the given cell widths and of three heights, each cell painted all
// over in a colour that names it (blue 99, green = index + 1), without a caption.
class TColouredCells : public TQVImageList2 {
public:
    explicit TColouredCells(std::vector<int> widths) : widths_(std::move(widths)) {}
    int Count() const override { return int(widths_.size()); }
    TViewMode GetViewMode() const override { return vmRaw; }
    TItemMetrics GetItemMetrics(int index) const override
    {
        // Heights cycle 48, 64, 80 by index; index 4 with width 72 is 64 high and yields {72, 32,
        // 32, 64}.
        int width = widths_[std::size_t(index)], height = 48 + 16 * (index % 3);
        return {width, height - 32, width - 40, height};
    }
    void DrawItem(TBitmap& canvas, bool, int y, int x, int index) const override
    {
        TItemMetrics metrics = GetItemMetrics(index);
        // Fills the whole cell, so every pixel of it carries the item's colour and any pixel
        // outside every cell stays background.
        for (int row = y; row < y + metrics.CellHeight; ++row)
            for (int column = x; column < x + metrics.CellWidth; ++column) {
                std::uint8_t* pixel = canvas.Row(row) + 4 * column;
                // Bytes are written in blue, green, red, alpha order, giving blue 99 and green
                // index + 1; the index must stay below 255 to fit.
                pixel[0] = 99, pixel[1] = std::uint8_t(index + 1), pixel[2] = 0, pixel[3] = 255;
            }
    }
    // The item whose colour a pixel has, -1 for the background.
    static int Painted(QColor colour) { return colour.blue() == 99 && colour.red() == 0 ? colour.green() - 1 : -1; }

private:
    std::vector<int> widths_;
};

// Every seventh coordinate of a side and its last one.
std::vector<int> Samples(int size)
{
    std::vector<int> samples;
    // For a side of 10 the samples are 0, 7 and 9; a side of 1 gives just 0.
    for (int at = 0; at < size - 1; at += 7)
        samples.push_back(at);
    samples.push_back(size - 1);
    return samples;
}

// A left-button drag on the grid from one point to another.
void Drag(TQVImageListView2& view, QPoint from, QPoint to)
{
    // Only one move between press and release, so the band goes straight to its end point.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.viewport(), to);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
}
}

TEST(IconGrid, TwentyFiveCellsInFiveByFiveScrollByOne)
{
    TGridFixture grid(25, 5, 5);
    // Lets the view lay out and update the scroll bar before its range is read.
    QApplication::processEvents();
    // Five full rows of five still give a ScrollMax of 1 here, while four rows in the second grid
    // need no bar at all.
    EXPECT_EQ(grid.view.Layout().ScrollMax(), 1);
    EXPECT_EQ(grid.view.verticalScrollBar()->maximum(), 1);
    EXPECT_TRUE(grid.view.verticalScrollBar()->isVisible());
    TGridFixture fewer(20, 5, 5);
    QApplication::processEvents();
    EXPECT_FALSE(fewer.view.verticalScrollBar()->isVisible());
}

TEST(IconGrid, ClicksSelect)
{
    TGridFixture grid(20, 5, 4);
    QSignalSpy changes(&grid.view, &TQVImageListView2::SelectedChange);
    Click(grid.view, grid.Image(2, 5));
    EXPECT_EQ(grid.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(grid.view.CurrentSelected(), 2);
    // Shift selects the rectangle spanned by the anchor 2 and item 13: columns 2 to 3 of rows 0 to
    // 2, hence 2, 3, 7, 8, 12, 13.
    Click(grid.view, grid.Image(13, 5), Qt::ShiftModifier);
    EXPECT_EQ(grid.Selected(), (std::vector<int>{2, 3, 7, 8, 12, 13}));
    // Control toggles one cell, taking 7 out of the block.
    Click(grid.view, grid.Image(7, 5), Qt::ControlModifier);
    EXPECT_EQ(grid.Selected(), (std::vector<int>{2, 3, 8, 12, 13}));
    Click(grid.view, grid.Image(0, 5));
    EXPECT_EQ(grid.Selected(), (std::vector<int>{0}));
    // One SelectedChange per click so far.
    EXPECT_EQ(changes.count(), 4);
    // x = 468 lies past the five 93-pixel columns but still in the viewport: the current item goes
    // to -1 without another SelectedChange.
    Click(grid.view, {93 * 5 + 3, 10}); // right of the last full column
    EXPECT_EQ(grid.view.CurrentSelected(), -1);
    EXPECT_EQ(changes.count(), 4);
}

TEST(IconGrid, RubberBandSelectsCellsWhoseCentreItCovers)
{
    TGridFixture grid(20, 5, 4);
    // Pressing where no image or caption lies starts a rubber band instead of selecting cell 0.
    QTest::mousePress(grid.view.viewport(), Qt::LeftButton, {}, QPoint(2, 2)); // cell 0, outside image and caption
    QTest::mouseMove(grid.view.viewport(), QPoint(150, 100));
    QTest::mouseRelease(grid.view.viewport(), Qt::LeftButton, {}, QPoint(150, 100));
    // The band (2, 2)-(150, 100) covers the centres (46, 32), (139, 32), (46, 96) and (139, 96),
    // so cells 0, 1, 5 and 6.
    EXPECT_EQ(grid.Selected(), (std::vector<int>{0, 1, 5, 6}));
    // Centre of cell 0 is (46, 32): a band that stops short of it selects nothing there.
    QTest::mousePress(grid.view.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    // A new band replaces the earlier selection, and one stopping a pixel short of the centre
    // leaves it empty.
    QTest::mouseRelease(grid.view.viewport(), Qt::LeftButton, {}, QPoint(45, 31));
    EXPECT_TRUE(grid.Selected().empty());
}

TEST(IconGrid, RubberBandSelectsTheSameCellsInEveryDirection)
{
    // The band (46, 38)-(180, 100) has the centres of cells 5 (46, 96) and 6 (139, 96)
    // inside, the first on its left edge; each corner lies on no image and no caption.
    TGridFixture grid(20, 5, 4);
    // The band's left edge passes through cell 5's centre, so the test needs centres on an edge to
    // count as covered.
    const QPoint topLeft(46, 38), bottomRight(180, 100), bottomLeft(46, 100), topRight(180, 38);
    const std::pair<QPoint, QPoint> drags[] = {
        {topLeft, bottomRight}, {bottomRight, topLeft}, {bottomLeft, topRight}, {topRight, bottomLeft}};
    for (auto [from, to] : drags) {
        // Cleared before each drag so every direction is judged on its own.
        grid.items.UnselectAll();
        Drag(grid.view, from, to);
        EXPECT_EQ(grid.Selected(), (std::vector<int>{5, 6})) << "from " << from.x() << "," << from.y();
    }
}

TEST(IconGrid, WheelScrollsOneRowOnlyForVerticalMovement)
{
    TGridFixture grid(40, 5, 3);
    // Cases run in order from top row 1: a -120 notch moves down to row 2, +120 back to 1, and
    // horizontal or zero deltas leave row 1; 40 icons make 8 rows with 3 in view.
    const std::pair<QPoint, int> cases[] = {{{0, -120}, 2}, {{0, 120}, 1}, {{120, 0}, 1}, {{-120, 0}, 1}, {{0, 0}, 1}};
    grid.view.verticalScrollBar()->setValue(1);
    for (auto [delta, row] : cases) {
        QPointF point(50, 50);
        QWheelEvent wheel(point, grid.view.viewport()->mapToGlobal(point), {}, delta, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // Sent to the viewport, where the view handles wheel events.
        QApplication::sendEvent(grid.view.viewport(), &wheel);
        EXPECT_EQ(grid.view.Layout().TopRow(), row) << delta.x() << "," << delta.y();
    }
}

TEST(IconGrid, AClickInTheScrollBarTroughMovesAPage)
{
    TGridFixture grid(100, 5, 4); // 20 rows, 4 in view
    QApplication::processEvents(); // lays the scroll bar out
    QScrollBar* bar = grid.view.verticalScrollBar();
    auto clickTrough = [bar](QStyle::SubControl part) {
        // The option mirrors the bar's current range, value and steps so the style reports where
        // the add-page or sub-page trough lies now, which changes after each click.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        QRect area = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, area.center());
    };
    clickTrough(QStyle::SC_ScrollBarAddPage);
    // One page is the 4 rows in view, and row 4 starts at index 4 * 5 = 20.
    EXPECT_EQ(grid.view.Layout().TopRow(), 4);
    EXPECT_EQ(grid.view.Layout().TopIndex(), 20);
    clickTrough(QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(grid.view.Layout().TopRow(), 8);
    clickTrough(QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(grid.view.Layout().TopRow(), 4);
}

TEST(IconGrid, RawModeHitsTheCellPaintedUnderThePoint)
{
    const std::vector<int> widths = {72, 93, 146, 104, 72, 88, 120, 72, 200, 93, 72, 146, 81, 72};
    // View widths where a run of cells fills a row exactly, and one pixel either side.
    std::set<int> viewWidths;
    // Every run of consecutive widths whose sum starts at most 520 adds that sum and its
    // neighbours; from the first cell that is 71, 72, 73, then 164, 165, 166 and so on.
    for (std::size_t first = 0; first < widths.size(); ++first)
        for (std::size_t last = first, sum = 0; last < widths.size() && sum <= 520; ++last) {
            sum += std::size_t(widths[last]);
            for (int near : {-1, 0, 1})
                viewWidths.insert(int(sum) + near);
        }
    TColouredCells items(widths);
    TQVImageListView2 view;
    view.setFrameShape(QFrame::NoFrame);
    view.show();
    view.SetSource(&items);
    const int scrollBar = view.verticalScrollBar()->sizeHint().width(), height = 150;
    QStringList wrong;
    for (int layoutWidth : viewWidths) {
        // Views narrower than the narrowest cell are skipped.
        if (layoutWidth < 72)
            continue;
        // The scroll bar width is added so the layout gets exactly layoutWidth pixels.
        view.resize(layoutWidth + scrollBar, height);
        view.Refresh();
        // Each top row up to ScrollMax is checked, so hit testing is compared for every scroll
        // position.
        for (int row = 0; row <= view.Layout().ScrollMax(); ++row) {
            view.verticalScrollBar()->setValue(row);
            QImage shot = view.viewport()->grab().toImage();
            for (int y : Samples(shot.height()))
                for (int x : Samples(shot.width())) {
                    TGridLayout::TPart part;
                    // ItemAt must name the item whose colour is painted under the point, -1 over
                    // background included.
                    int hit = view.ItemAt(x, y, part), painted = TColouredCells::Painted(shot.pixelColor(x, y));
                    if (hit != painted)
                        wrong << QString("width %1, top row %2, (%3, %4): hit %5, painted %6")
                                     .arg(layoutWidth).arg(row).arg(x).arg(y).arg(hit).arg(painted);
                }
        }
    }
    // Mismatches are gathered across all widths and rows; only their count and the first five are
    // printed.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " points, " << wrong.mid(0, 5).join("; ").toStdString();
}

TEST(IconGrid, RenamingInPlace)
{
    TGridFixture grid(10, 5, 2);
    // The first click makes item 3 the anchor; a click on the anchor's image only keeps it
    // selected.
    Click(grid.view, grid.Image(3, 5));
    Click(grid.view, grid.Image(3, 5)); // the image of the anchor: no renaming
    EXPECT_FALSE(grid.view.IsEditing());
    // A click on the caption of the item that is already the anchor opens the editor with its
    // current name.
    Click(grid.view, grid.Caption(3, 5)); // its caption: renaming
    ASSERT_TRUE(grid.view.IsEditing());
    auto* edit = grid.view.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Icon 3");
    edit->setText("Changed");
    // Escape leaves the caption unchanged.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(grid.view.IsEditing());
    EXPECT_EQ(grid.items.GetCaption(3), "Icon 3");

    // The same line edit is reused for the second renaming.
    Click(grid.view, grid.Caption(3, 5));
    ASSERT_TRUE(grid.view.IsEditing());
    edit->setText("Renamed");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid.items.GetCaption(3), "Renamed");
    // Committing a name also marks the underlying icon as modified.
    EXPECT_TRUE(grid.list.Items(3)->Modified);

    // In read-only mode the two clicks that would start renaming open no editor.
    grid.view.Options |= voReadonly;
    Click(grid.view, grid.Caption(5, 5));
    Click(grid.view, grid.Caption(5, 5));
    EXPECT_FALSE(grid.view.IsEditing());
}

TEST(IconGrid, EmptySourceDrawsTheBackgroundOnly)
{
    TQVIconList list;
    TSPIconList2 items;
    items.BindIconList(&list);
    // 0x00336699 holds red in its lowest byte, so it paints as red 0x99, green 0x66, blue 0x33.
    items.SetBackColor(0x00336699);
    TQVImageListView2 view;
    view.resize(200, 100);
    view.show();
    view.SetSource(&items);
    QSignalSpy changes(&view, &TQVImageListView2::SelectedChange);
    // A click with no items emits no SelectedChange.
    Click(view, {20, 20});
    EXPECT_EQ(changes.count(), 0);
    QImage shot = view.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0x99, 0x66, 0x33));
}

TEST(IconGrid, PaintsIconsInEveryViewMode)
{
    TGridFixture grid(12, 5, 3);
    // When this variable names a folder, each mode's screenshot is saved there as grid-<name>.png.
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    const std::pair<TViewMode, const char*> modes[] = {
        {vmDesktop, "desktop"}, {vmWindows, "windows"}, {vmRaw, "raw"}, {vmSpecific, "specific"}};
    for (auto [mode, name] : modes) {
        grid.items.SetViewMode(mode, 32, 8, 32);
        grid.view.Refresh();
        QImage shot = grid.view.viewport()->grab().toImage();
        if (!folder.isEmpty())
            shot.save(QString("%1/grid-%2.png").arg(QString::fromLocal8Bit(folder), name));
        TItemMetrics metrics = grid.items.GetItemMetrics(0);
        // Some pixel of the first cell's image area is not the white background.
        int coloured = 0;
        // Rows 3 to 3 + ImageHeight of the first cell must hold more than 100 non-white pixels.
        for (int y = 3; y < 3 + metrics.ImageHeight; ++y)
            for (int x = 0; x < metrics.CellWidth; ++x)
                coloured += shot.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(coloured, 100) << name;
        // The caption text is drawn below the line.
        int text = 0;
        // Dark pixels in the band 4 to 22 pixels above the cell's bottom, 5 pixels in from each
        // side, count as caption text.
        for (int y = metrics.CellHeight - 22; y < metrics.CellHeight - 4; ++y)
            for (int x = 5; x < metrics.CellWidth - 5; ++x)
                text += shot.pixelColor(x, y).lightness() < 128;
        EXPECT_GT(text, 5) << name;
    }
}

TEST(IconGrid, DroppedFilesAreHandedOnInOrder)
{
    TGridFixture grid(3, 3, 1);
    QSignalSpy drops(&grid.view, &TQVImageListView2::DropFiles);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.ico"), QUrl::fromLocalFile("/tmp/b.icl")});
    QMimeData text;
    text.setText("not files");
    QPoint point(10, 10);
    // Data without URLs is refused at drag enter.
    QDragEnterEvent refused(point, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Although copy and move are both offered, the view takes the files as a copy.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view.viewport(), &drop);
    ASSERT_EQ(drops.count(), 1);
    // DropFiles carries the local paths once, in the order of the URLs.
    EXPECT_EQ(drops[0][0].toStringList(), (QStringList{"/tmp/a.ico", "/tmp/b.icl"}));
}

namespace {
// Drag enter, move and drop of the data at a point of the grid, as a drag in this
// program delivers them; whether the grid took the drag.
bool DropOn(TQVImageListView2& view, const QMimeData* data, QPoint point = {10, 10})
{
    // Every event offers only a copy; the drag counts as taken only if all three are accepted.
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &drop);
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}
}

TEST(IconGrid, DraggedIconsAreFilesWrittenWhenTheTargetAsksAndGoneAfterTheDrag)
{
    TScopedTmpDir temporary;
    TGridFixture from(4, 4, 1), to(1, 1, 1);
    // With nothing selected there is no drag data.
    EXPECT_EQ(from.view.MakeDragData(), nullptr) << "nothing selected, nothing to drag";
    from.items.SetSelected(1, true);
    from.items.SetSelected(3, true);
    std::unique_ptr<QMimeData> data(from.view.MakeDragData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{"text/uri-list"});
    QSignalSpy drops(&to.view, &TQVImageListView2::DropFiles);
    std::vector<TBytes> dropped;
    // The files are read while the signal is delivered, when they are known to exist.
    QObject::connect(&to.view, &TQVImageListView2::DropFiles, [&dropped](const QStringList& files) {
        for (const QString& file : files)
            dropped.push_back(ReadFileBytes(file.toStdString()));
    });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(to.view.viewport(), &enter);
    // Only hovering happened so far, and the temporary folder stays empty.
    EXPECT_TRUE(temporary.Entries().empty()) << "hovering writes nothing";

    EXPECT_TRUE(DropOn(to.view, data.get()));
    ASSERT_EQ(drops.count(), 1);
    QStringList files = drops[0][0].toStringList();
    ASSERT_EQ(files.size(), 2);
    // Each file is named after its icon's caption.
    EXPECT_TRUE(files[0].endsWith("/Icon 1.ico"));
    EXPECT_TRUE(files[1].endsWith("/Icon 3.ico"));
    // The target read icon files holding the dragged icons' pages.
    ASSERT_EQ(dropped.size(), 2u);
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        TQVIcon back;
        TIconImport_Icon::ReadPages(dropped[i], back);
        // Dropped file i holds the pages of selected icon 2 * i + 1, that is icons 1 and 3.
        EXPECT_TRUE(back.SameImages(*from.list.Items(int(2 * i + 1)))) << i;
    }
    // Other programs get the list as the format's text.
    EXPECT_EQ(data->data("text/uri-list"),
              QUrl::fromLocalFile(files[0]).toEncoded() + "\r\n" + QUrl::fromLocalFile(files[1]).toEncoded() + "\r\n");

    data.reset(); // Qt destroys the drag's data when the drag is over
    // Destroying the drag data removes the files it had written.
    EXPECT_TRUE(temporary.Entries().empty());
}

TEST(IconGrid, AGridRefusesItsOwnDragAndTakesItsPeersIconsWithoutFiles)
{
    TScopedTmpDir temporary;
    TGridFixture library(3, 3, 1), favourites(1, 1, 1);
    library.items.SetSelected(0, true);
    std::unique_ptr<QMimeData> data(library.view.MakeDragData());
    QSignalSpy backOnItself(&library.view, &TQVImageListView2::DropFiles);
    // A grid refuses data it made itself, and emits no DropFiles.
    EXPECT_FALSE(DropOn(library.view, data.get()));
    EXPECT_EQ(backOnItself.count(), 0);

    // Naming the library as the source of icons lets favourites take its drag as icons, so
    // DropIcons fires and no file is written.
    favourites.view.TakesIconsFrom = &library.view;
    QSignalSpy icons(&favourites.view, &TQVImageListView2::DropIcons);
    QSignalSpy files(&favourites.view, &TQVImageListView2::DropFiles);
    EXPECT_TRUE(DropOn(favourites.view, data.get()));
    EXPECT_EQ(icons.count(), 1);
    EXPECT_EQ(files.count(), 0);
    EXPECT_TRUE(temporary.Entries().empty()) << "no file was asked for";

    // The other way round the icons come as files, as from any other program.
    favourites.items.SetSelected(0, true);
    std::unique_ptr<QMimeData> back(favourites.view.MakeDragData());
    QSignalSpy libraryIcons(&library.view, &TQVImageListView2::DropIcons);
    // The library has no TakesIconsFrom, so favourites' drag reaches it as files and its DropFiles
    // spy counts one.
    EXPECT_TRUE(DropOn(library.view, back.get()));
    EXPECT_EQ(libraryIcons.count(), 0);
    EXPECT_EQ(backOnItself.count(), 1);
}

TEST(IconGrid, ADragStartsAfterMoreThanTenPixelsAndWritesNothingWhenNoTargetAsks)
{
    TScopedTmpDir temporary;
    TGridFixture grid(3, 3, 1);
    // The click makes item 1 selected, so the press below has something to drag.
    Click(grid.view, grid.Image(1, 3));
    QPoint press = grid.Image(1, 3);
    QTest::mousePress(grid.view.viewport(), Qt::LeftButton, {}, press);
    ASSERT_TRUE(grid.view.PrepareDrag());
    // A move of 10 on each axis stays within the threshold and starts no drag.
    QTest::mouseMove(grid.view.viewport(), press + QPoint(10, -10));
    EXPECT_EQ(grid.view.findChild<QDrag*>(), nullptr);
    // The headless platform ends a drag at once with no target; a real one waits for
    // the user, who presses Escape.
    QTimer::singleShot(200, &grid.view, [&grid] { QTest::keyClick(grid.view.viewport(), Qt::Key_Escape); });
    // Moving 11 on one axis starts the drag; the QDrag object still exists when the move returns.
    QTest::mouseMove(grid.view.viewport(), press + QPoint(0, 11));
    EXPECT_NE(grid.view.findChild<QDrag*>(), nullptr);
    EXPECT_TRUE(temporary.Entries().empty()) << "the drag's data lives on, its files are not written";
    QTest::mouseRelease(grid.view.viewport(), Qt::LeftButton, {}, press + QPoint(0, 11));
    // The QDrag goes only once deferred deletions have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.view.findChild<QDrag*>(), nullptr);
    EXPECT_TRUE(temporary.Entries().empty());
    EXPECT_EQ(grid.Selected(), (std::vector<int>{1})) << "the release that ends a drag selects nothing";
}
