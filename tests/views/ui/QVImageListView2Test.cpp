#include "views/ui/QVImageListView2.h"
#include "views/SPIconList2.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A grid over count icons in Windows mode (cells 93 x 64), columns x rows cells in view.
struct TGridFixture {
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
        view.setFrameShape(QFrame::NoFrame);
        int scrollBar = view.verticalScrollBar()->sizeHint().width();
        view.resize(93 * columns + scrollBar, 64 * rows);
        view.show();
        view.SetSource(&items);
    }
    // The centre of item i's image or caption, for the first rows in view.
    QPoint Image(int i, int columns) const { return {93 * (i % columns) + 46, 64 * (i / columns) + 18}; }
    QPoint Caption(int i, int columns) const { return {93 * (i % columns) + 46, 64 * (i / columns) + 52}; }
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
}

TEST(IconGrid, TwentyFiveCellsInFiveByFiveScrollByOne)
{
    TGridFixture grid(25, 5, 5);
    QApplication::processEvents();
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
    Click(grid.view, grid.Image(13, 5), Qt::ShiftModifier);
    EXPECT_EQ(grid.Selected(), (std::vector<int>{2, 3, 7, 8, 12, 13}));
    Click(grid.view, grid.Image(7, 5), Qt::ControlModifier);
    EXPECT_EQ(grid.Selected(), (std::vector<int>{2, 3, 8, 12, 13}));
    Click(grid.view, grid.Image(0, 5));
    EXPECT_EQ(grid.Selected(), (std::vector<int>{0}));
    EXPECT_EQ(changes.count(), 4);
    Click(grid.view, {93 * 5 + 3, 10}); // right of the last full column
    EXPECT_EQ(grid.view.CurrentSelected(), -1);
    EXPECT_EQ(changes.count(), 4);
}

TEST(IconGrid, RubberBandSelectsCellsWhoseCentreItCovers)
{
    TGridFixture grid(20, 5, 4);
    QTest::mousePress(grid.view.viewport(), Qt::LeftButton, {}, QPoint(2, 2)); // cell 0, outside image and caption
    QTest::mouseMove(grid.view.viewport(), QPoint(150, 100));
    QTest::mouseRelease(grid.view.viewport(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(grid.Selected(), (std::vector<int>{0, 1, 5, 6}));
    // Centre of cell 0 is (46, 32): a band that stops short of it selects nothing there.
    QTest::mousePress(grid.view.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(grid.view.viewport(), Qt::LeftButton, {}, QPoint(45, 31));
    EXPECT_TRUE(grid.Selected().empty());
}

TEST(IconGrid, RenamingInPlace)
{
    TGridFixture grid(10, 5, 2);
    Click(grid.view, grid.Image(3, 5));
    Click(grid.view, grid.Image(3, 5)); // the image of the anchor: no renaming
    EXPECT_FALSE(grid.view.IsEditing());
    Click(grid.view, grid.Caption(3, 5)); // its caption: renaming
    ASSERT_TRUE(grid.view.IsEditing());
    auto* edit = grid.view.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Icon 3");
    edit->setText("Changed");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(grid.view.IsEditing());
    EXPECT_EQ(grid.items.GetCaption(3), "Icon 3");

    Click(grid.view, grid.Caption(3, 5));
    ASSERT_TRUE(grid.view.IsEditing());
    edit->setText("Renamed");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid.items.GetCaption(3), "Renamed");
    EXPECT_TRUE(grid.list.Items(3)->Modified);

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
    items.SetBackColor(0x00336699);
    TQVImageListView2 view;
    view.resize(200, 100);
    view.show();
    view.SetSource(&items);
    QSignalSpy changes(&view, &TQVImageListView2::SelectedChange);
    Click(view, {20, 20});
    EXPECT_EQ(changes.count(), 0);
    QImage shot = view.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0x99, 0x66, 0x33));
}

TEST(IconGrid, PaintsIconsInEveryViewMode)
{
    TGridFixture grid(12, 5, 3);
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
        for (int y = 3; y < 3 + metrics.ImageHeight; ++y)
            for (int x = 0; x < metrics.CellWidth; ++x)
                coloured += shot.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(coloured, 100) << name;
        // The caption text is drawn below the line.
        int text = 0;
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
    QDragEnterEvent refused(point, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view.viewport(), &drop);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0][0].toStringList(), (QStringList{"/tmp/a.ico", "/tmp/b.icl"}));
}
