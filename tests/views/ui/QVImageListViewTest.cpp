/*
 * Tests the thumbnail view of picture files: cells appear before their pictures load and fill in
 * as a loader reports them, only whole cells in view are drawn and their renderings reused, clicks
 * select one item, toggle one or select a block, a timer steps animations, and pictures of many
 * formats and failures show together. SizeView and PictureCentre turn a grid of 138 x 141 cells
 * into view sizes and points. TCountingList is a source that counts DrawItem calls and keys each
 * cell by the address of its own byte, so repeated draws can be detected.
 */
#include "views/ui/QVImageListView.h"

#include "UiTestSupport.h"
#include "convert/ISeeBitmap.h"
#include "views/ImageFixtures.h"
#include "views/QVImageFileList.h"
#include "views/ui/ImageFileLoader.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int kCellWidth = 138, kCellHeight = 141;

QRgb Rgb(TRgba colour) { return qRgb(colour.R, colour.G, colour.B); }

// A view of columns x rows whole cells, plus extra pixels of a further row.
void SizeView(TQVImageListView& view, int columns, int rows, int extraHeight = 0)
{
    int bar = QScrollBar(Qt::Vertical).sizeHint().width();
    view.resize(kCellWidth * columns + bar, kCellHeight * rows + extraHeight);
}

// The centre of the picture place of cell i in a view of the columns given.
QPoint PictureCentre(int i, int columns)
{
    // The picture centre is taken over the cell minus its bottom 39 pixels; item 4 in 3 columns is
    // at (138 + 69, 141 + 51) = (207, 192).
    return {kCellWidth * (i % columns) + kCellWidth / 2, kCellHeight * (i / columns) + (kCellHeight - 39) / 2};
}

// Items that count their drawings.
class TCountingList : public TQVImageList {
public:
    explicit TCountingList(int count) : count_(count) {}
    int Count() const override { return count_; }
    int CellWidth() const override { return 50; }
    int CellHeight() const override { return 40; }
    // The counter is mutable because DrawItem is const.
    void DrawItem(TBitmap&, int, const TRect&, int) const override { ++drawn; }
    // Each item's key is the address of its own byte, revision 1, so every cell is a distinct
    // rendering.
    TCellKey CellKey(int index) const override { return {&keys_[std::size_t(index)], 1}; }
    mutable int drawn = 0;

private:
    int count_;
    // count_ is declared before keys_, so it is already set when this initializer uses it.
    std::vector<char> keys_ = std::vector<char>(std::size_t(count_));
};
}

TEST(ImageListView, ThumbnailsArePaintedAsTheyLoadAndABadFileShowsAsFailed)
{
    TTempDir dir;
    const TRgba colours[] = {{255, 0, 0, 255}, {0, 160, 0, 255}, {0, 0, 255, 255}, {200, 200, 0, 255}, {0, 0, 0, 255}};
    TQVImageFileList list;
    for (int i = 0; i < 6; ++i) {
        // Names alternate .png and .bmp, and widths grow 40, 60, 80, ... so pictures differ in
        // shape.
        std::filesystem::path file = dir / ("picture" + std::to_string(i) + (i % 2 ? ".bmp" : ".png"));
        if (i == 3)
            WriteDamagedPicture(file);
        else
            WriteSolidPicture(file, 40 + 20 * i, 40, colours[i < 3 ? i : i - 1]);
        // Pending items are listed without being loaded yet.
        list.AddPending(file, file.filename().string());
    }
    TQVImageListView view;
    SizeView(view, 3, 2);
    view.SetSource(&list);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Before loading: the cells are there, without pictures.
    QImage before = view.grab().toImage();
    // Before loading, the picture place shows the grey cell background.
    EXPECT_EQ(before.pixel(PictureCentre(0, 3)), qRgb(192, 192, 192));
    TImageFileLoader loader(list);
    QSignalSpy finished(&loader, &TImageFileLoader::Finished);
    // Each loaded item makes the view repaint it.
    QObject::connect(&loader, &TImageFileLoader::Loaded, &view, &TQVImageListView::ItemsChanged);
    loader.Start();
    ASSERT_TRUE(finished.wait(10000));
    QImage after = view.grab().toImage();
    for (int i : {0, 1, 2, 4, 5})
        EXPECT_EQ(after.pixel(PictureCentre(i, 3)), Rgb(colours[i < 3 ? i : i - 1])) << i;
    // The damaged file: a red cross in its cell, its reason in the info line.
    EXPECT_EQ(after.pixel(PictureCentre(3, 3) - QPoint(16, 16)), qRgb(255, 0, 0));
    EXPECT_EQ(list.ItemOf(3).State, TQVImageFileItem::isFailed);
}

TEST(ImageListView, OnlyTheCellsInViewAreDrawnAndRenderingsAreKept)
{
    TCountingList list(1000);
    TQVImageListView view;
    int bar = QScrollBar(Qt::Vertical).sizeHint().width();
    // Four columns and three full rows, plus 20 pixels of a fourth row that is not drawn.
    view.resize(50 * 4 + bar, 40 * 3 + 20);
    view.SetSource(&list);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.grab();
    EXPECT_EQ(list.drawn, 12); // whole cells only: 4 columns, 3 rows
    view.grab();
    // A second grab draws nothing new: the renderings kept under each cell key are reused.
    EXPECT_EQ(list.drawn, 12);
    QTest::keyClick(&view, Qt::Key_PageDown);
    view.grab();
    EXPECT_EQ(view.TopIndex(), 12);
    // PageDown moves three rows, so the top index goes to 12 and twelve new cells are drawn.
    EXPECT_EQ(list.drawn, 24);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    // 1000 items make 250 rows; the top row becomes 247, index 988.
    EXPECT_EQ(view.TopIndex(), (1000 / 4 - 3) * 4); // the last three rows
}

TEST(ImageListView, ClicksSelectOneToggleOrABlock)
{
    TTempDir dir;
    TQVImageFileList list;
    for (int i = 0; i < 8; ++i) {
        std::filesystem::path file = dir / ("p" + std::to_string(i) + ".bmp");
        WriteSolidPicture(file, 8, 8, {0, 0, 0, 255});
        list.Add(file, "");
    }
    TQVImageListView view;
    // The extra 60 pixels show part of a third row.
    SizeView(view, 3, 2, 60); // a third row partly in view
    view.SetSource(&list);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy changes(&view, &TQVImageListView::SelectedChange);
    auto selected = [&] {
        std::vector<int> indexes;
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetSelected(i))
                indexes.push_back(i);
        return indexes;
    };
    const struct {
        int item;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
        int anchor;
    } clicks[] = {
        {4, {}, {4}, 4},
        {0, {}, {0}, 0},
        {2, Qt::ControlModifier, {0, 2}, 2},
        {0, Qt::ControlModifier, {2}, 0},
        {4, Qt::ShiftModifier, {0, 1, 3, 4}, 4},
    };
    for (const auto& click : clicks) {
        QTest::mouseClick(&view, Qt::LeftButton, click.modifiers, PictureCentre(click.item, 3));
        EXPECT_EQ(selected(), click.selected) << click.item;
        EXPECT_EQ(view.CurrentSelected(), click.anchor);
    }
    // The partly drawn row holds item 6, but only whole cells take clicks.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(kCellWidth / 2, 2 * kCellHeight + 30));
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(view.CurrentSelected(), -1);
    // The ignored click emitted no SelectedChange, leaving one per table row.
    EXPECT_EQ(changes.count(), 5);
    // The selected cells are drawn navy.
    QImage shown = view.grab().toImage();
    // Thirty pixels right of the centre the selected item 1 is navy and the unselected item 2
    // grey.
    EXPECT_EQ(shown.pixel(PictureCentre(1, 3) + QPoint(30, 0)), qRgb(0, 0, 128));
    EXPECT_EQ(shown.pixel(PictureCentre(2, 3) + QPoint(30, 0)), qRgb(192, 192, 192));
}

TEST(ImageListView, TheTimerStepsTheAnimationsInView)
{
    TTempDir dir;
    WriteAnimation(dir / "a.gif", {{255, 0, 0, 255}, {0, 0, 255, 255}});
    TQVImageFileList list;
    ASSERT_TRUE(list.Add(dir / "a.gif", "a"));
    TQVImageListView view;
    SizeView(view, 2, 1);
    view.SetSource(&list);
    // A 20 ms interval makes the two frames alternate quickly.
    view.SetAnimateInterval(20);
    view.SetAnimate(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.FrameIndex(0) == 1; }, 5000));
    EXPECT_EQ(view.grab().toImage().pixel(PictureCentre(0, 2)), qRgb(0, 0, 255));
    // After frame 1 the animation wraps back to frame 0 and red.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.FrameIndex(0) == 0; }, 5000));
    EXPECT_EQ(view.grab().toImage().pixel(PictureCentre(0, 2)), qRgb(255, 0, 0));
}

TEST(ImageListView, PicturesOfManyKindsShowTogether)
{
    TTempDir dir;
    TQVImageFileList list;
    // A pattern of its own for each picture, saved in the formats the program writes.
    const char* writable[] = {"png", "jpg", "bmp", "tga", "pcx", "tif", "sgi", "ras", "xpm", "pbm", "pix", "rla"};
    const int sides[][2] = {{48, 48}, {400, 300}, {120, 40}, {64, 96}, {256, 256}, {32, 32}};
    int n = 0;
    for (const char* type : writable) {
        auto [width, height] = sides[n % 6];
        TISeeBitmap picture;
        picture.Assign(TBitmap(width, height, TPixelFormat::pf24bit));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, {std::uint8_t(x * 255 / width), std::uint8_t(40 * n), std::uint8_t(y * 255 / height), 255});
        std::filesystem::path file = dir / ("picture" + std::to_string(n++) + "." + type);
        ASSERT_TRUE(picture.SaveToFile(type, file)) << type;
        list.AddPending(file, file.filename().string());
    }
    // Eight more files add alpha, icon and cursor pages, an animation, a thin strip and three that
    // cannot load.
    WriteFileBytes(dir / "alpha.png", MakePngPage(96, 64));
    WriteFileBytes(dir / "icon.ico", MakeIconFile({MakeBmpPage(16, 16, 8), MakeBmpPage(48, 48, 24, 3)}));
    WriteFileBytes(dir / "cursor.cur", MakeIconFile({MakeBmpPage(32, 32, 4, 1)}, 2));
    WriteAnimation(dir / "blink.gif", {{255, 0, 0, 255}, {255, 255, 0, 255}, {0, 128, 0, 255}});
    WriteSolidPicture(dir / "bar.gif", 128, 12, {0, 0, 160, 255});
    WriteDamagedPicture(dir / "damaged.png");
    WriteFileText(dir / "notes.bmp", "not a picture at all");
    WriteFileText(dir / "a very long name of a picture file.png", "");
    for (const char* name : {"alpha.png", "icon.ico", "cursor.cur", "blink.gif", "bar.gif", "damaged.png", "notes.bmp",
                             "a very long name of a picture file.png"})
        list.AddPending(dir / name, name);
    // Item 2 is shown selected among the others.
    list.SetSelected(2, true);
    TQVImageListView view;
    view.SetBackColor(QColor(128, 128, 128));
    SizeView(view, 5, 4);
    view.SetSource(&list);
    view.show();
    TImageFileLoader loader(list);
    QSignalSpy finished(&loader, &TImageFileLoader::Finished);
    QObject::connect(&loader, &TImageFileLoader::Loaded, &view, &TQVImageListView::ItemsChanged);
    loader.Start();
    ASSERT_TRUE(finished.wait(20000));
    std::vector<std::string> failed;
    for (int i = 0; i < list.Count(); ++i)
        if (list.ItemOf(i).State != TQVImageFileItem::isLoaded)
            failed.push_back(list.ItemOf(i).Caption);
    // Exactly the damaged, non-picture and empty files fail, listed in the order they were added.
    EXPECT_EQ(failed, (std::vector<std::string>{"damaged.png", "notes.bmp", "a very long name of a picture file.png"}));
    // Twelve written pictures plus eight more make 20 items.
    EXPECT_EQ(list.Count(), 20);
    SaveWindowShot(view, "ThumbnailView");
}
