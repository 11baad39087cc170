/*
 * Checks picture thumbnails and TQVImageFileList. ThumbnailSize fits a picture into a box, and the
 * text helpers build info and caption text. The list adds files, filters them by type and size,
 * and tracks selection across filtering. It draws cells and steps through animation frames. Items
 * added as pending get filled in later by Complete() with results from LoadImageFileItem. Pictures
 * come from ImageFixtures.
 */
#include "views/QVImageFileList.h"

#include "views/ImageFixtures.h"

#include <gtest/gtest.h>

namespace {
constexpr TRgba kRed{255, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

// Pictures of several types and sizes.
const std::vector<TSolidPicture> kPictures = {{"wide.gif", 100, 20, kRed},
                                              {"small.png", 32, 32, kGreen},
                                              {"square.gif", 48, 48, kBlue},
                                              {"photo.jpeg", 200, 150, kYellow},
                                              {"big.bmp", 300, 300, kRed}};
}

// Pictures shrink to fit 128 × 96 while keeping their shape, and are never enlarged. For example,
// 300 × 50 becomes 128 × 50·128/300 = 128 × 21, and 50 × 300 becomes 50·96/300 = 16 × 96. A side
// never drops below 1, so 129 × 1 keeps a height of 1.
TEST(ImageFileList, ThumbnailsFitTheBoxAndSmallPicturesKeepTheirSize)
{
    const struct {
        int width, height, thumbWidth, thumbHeight;
    } cases[] = {{400, 300, 128, 96}, {48, 48, 48, 48}, {128, 96, 128, 96}, {300, 50, 128, 21}, {50, 300, 16, 96},
                 {129, 1, 128, 1},   {1, 5000, 1, 96}};
    for (const auto& c : cases) {
        int width = 0, height = 0;
        ThumbnailSize(c.width, c.height, 128, 96, width, height);
        EXPECT_EQ(std::pair(width, height), std::pair(c.thumbWidth, c.thumbHeight)) << c.width << "x" << c.height;
    }
    TTempDir dir;
    WriteSolidPicture(dir / "big.png", 400, 300, kBlue);
    TQVImageFileItem item = LoadImageFileItem(dir / "big.png", "big");
    ASSERT_EQ(item.State, TQVImageFileItem::isLoaded) << item.ErrorText;
    EXPECT_EQ(std::pair(item.Thumbnail.Width(), item.Thumbnail.Height()), std::pair(128, 96));
    // The centre of the 128 × 96 thumbnail keeps the picture's colour.
    EXPECT_EQ(item.Thumbnail.Pixel(64, 48), kBlue);
    EXPECT_EQ(std::pair(item.ImageWidth, item.ImageHeight), std::pair(400, 300));
}

// A file under 1024 bytes still shows "1k", while 9,054 bytes gives 9054 / 1024 = 8.8 → "8k".
// Depths 1, 4 and 8 print as the texts listed. Depths from 15 up get a "b" suffix, and other
// values show "un".
TEST(ImageFileList, InfoLineAndCaption)
{
    TTempDir dir;
    WriteSolidPicture(dir / "tiny.bmp", 4, 4, kRed);
    WriteSolidPicture(dir / "large.bmp", 100, 30, kRed); // 9,054 bytes
    TQVImageFileItem tiny = LoadImageFileItem(dir / "tiny.bmp", "");
    ASSERT_LT(tiny.FileSize, 1024u);
    EXPECT_EQ(ImageInfoText(tiny), "4x4x24b 1k");
    EXPECT_EQ(ImageInfoText(LoadImageFileItem(dir / "large.bmp", "")), "100x30x24b 8k");
    const std::pair<int, const char*> depths[] = {{1, "1"},   {4, "16"},  {8, "256"}, {15, "15b"}, {16, "16b"},
                                                  {24, "24b"}, {32, "32b"}, {2, "un"},  {0, "un"}};
    for (auto [bits, text] : depths)
        EXPECT_EQ(BitCountText(bits), text);
    // More than 20 characters keep 18 plus "..", while exactly 20 stay whole. The umlaut string
    // has 21 characters but more bytes, so characters are counted, not bytes.
    EXPECT_EQ(ShortCaption("abcdefghijklmnopqrstuvwxy"), "abcdefghijklmnopqr..");
    EXPECT_EQ(ShortCaption("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst");
    EXPECT_EQ(ShortCaption("äöüäöüäöüäöüäöüäöüäöü"), "äöüäöüäöüäöüäöüäöü..");
}

// Add refuses a file that holds no picture and a path already in the list, even under another
// caption.
TEST(ImageFileList, FilterByTypeAndSize)
{
    TPictureFolder folder(kPictures);
    TQVImageFileList list;
    for (const char* name : {"wide.gif", "small.png", "square.gif", "photo.jpeg", "big.bmp"})
        ASSERT_TRUE(list.Add(folder.dir / name, name)) << name;
    EXPECT_FALSE(list.Add(folder.dir / "damaged.png", "damaged.png"));
    EXPECT_FALSE(list.Add(folder.dir / "small.png", "again"));
    using TNames = std::vector<std::string>;
    const struct {
        bool active;
        const char* type;
        int minimum, maximum;
        TNames listed;
    } cases[] = {
        {false, "GIF", 0, 64, {"wide.gif", "small.png", "square.gif", "photo.jpeg", "big.bmp"}},
        {true, "", 0, 0, {"wide.gif", "small.png", "square.gif", "photo.jpeg", "big.bmp"}},
        {true, "gif", 0, 64, {"square.gif"}},
        {true, "JPG", 0, 0, {"photo.jpeg"}},
        {true, "", 0, 128, {"wide.gif", "small.png", "square.gif"}},
        {true, "", 129, 256, {"photo.jpeg"}},
        {true, "", 257, 10000, {"big.bmp"}},
        {true, "", 99, 0, {"wide.gif", "photo.jpeg", "big.bmp"}}, // no upper limit
    };
    for (const auto& c : cases) {
        list.SetFilter(c.active, c.type, c.minimum, c.maximum);
        EXPECT_EQ(ListedCaptions(list), c.listed) << c.type << " " << c.minimum << "-" << c.maximum;
    }
}

// Selecting twice counts once, and SelectedCount counts only listed items. SelectAll under the GIF
// filter selects just the two GIFs, so the PNG selected before makes 3 once the filter is off.
// UnselectAll under a filter also clears the hidden PNG. Removing a selected file drops it from
// the count and shifts later indexes.
TEST(ImageFileList, SelectionCountsTheListedItems)
{
    TPictureFolder folder(kPictures);
    TQVImageFileList list;
    for (const char* name : {"wide.gif", "small.png", "square.gif", "photo.jpeg"})
        list.Add(folder.dir / name, name);
    list.SetSelected(1, true);
    list.SetSelected(1, true);
    EXPECT_EQ(list.SelectedCount(), 1);
    list.SetFilter(true, "GIF", 0, 0);
    EXPECT_EQ(list.SelectedCount(), 0); // the selected PNG is not listed
    list.SelectAll();
    EXPECT_EQ(list.SelectedCount(), 2);
    list.SetFilter(false, "", 0, 0);
    EXPECT_EQ(list.SelectedCount(), 3);
    EXPECT_TRUE(list.GetSelected(0) && list.GetSelected(1) && list.GetSelected(2) && !list.GetSelected(3));
    list.SetFilter(true, "GIF", 0, 0);
    list.UnselectAll();
    list.SetFilter(false, "", 0, 0);
    EXPECT_EQ(list.SelectedCount(), 0);
    list.SetSelected(3, true);
    list.Remove(folder.dir / "photo.jpeg");
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(list.IndexOf(folder.dir / "square.gif"), 2);
    EXPECT_EQ(list.IndexOf(folder.dir / "photo.jpeg"), -1);
}

// The 138 × 141 cell has white top and left edges, black bottom and right edges, and a silver
// background that turns navy when the item is selected. The 20 × 10 picture is drawn at full size
// over x 59..78 and y 46..55.
TEST(ImageFileList, CellsShowTheBevelThePictureAndTheSelection)
{
    TTempDir dir;
    WriteSolidPicture(dir / "blue.png", 20, 10, kBlue);
    TQVImageFileList list;
    ASSERT_TRUE(list.Add(dir / "blue.png", "blue"));
    TBitmap canvas(138, 141, TPixelFormat::pf32bit);
    list.DrawItem(canvas, 0, {0, 0, 138, 141}, 0);
    constexpr TRgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kSilver{192, 192, 192, 255},
        kNavy{0, 0, 128, 255};
    EXPECT_EQ(canvas.Pixel(60, 1), kWhite);
    EXPECT_EQ(canvas.Pixel(1, 60), kWhite);
    EXPECT_EQ(canvas.Pixel(60, 121), kBlack);
    EXPECT_EQ(canvas.Pixel(137, 60), kBlack);
    EXPECT_EQ(canvas.Pixel(5, 5), kSilver);
    // Placed at ((138 - 20) / 2, (141 - 10 - 39) / 2) = (59, 46).
    EXPECT_EQ(canvas.Pixel(59, 46), kBlue);
    EXPECT_EQ(canvas.Pixel(78, 55), kBlue);
    EXPECT_EQ(canvas.Pixel(58, 46), kSilver);
    EXPECT_EQ(canvas.Pixel(79, 56), kSilver);
    list.SetSelected(0, true);
    list.DrawItem(canvas, 0, {0, 0, 138, 141}, 0);
    EXPECT_EQ(canvas.Pixel(5, 5), kNavy);
    // Info starts with width × height × depth, and the extension is given in lower case without
    // its dot.
    TImageCellTexts texts = list.CellTexts(0);
    EXPECT_EQ(texts.Info.substr(0, 9), "20x10x24b");
    EXPECT_EQ(texts.Extension, "png");
    EXPECT_TRUE(texts.Selected);
}

// A three-frame GIF counts as animated, while a two-page icon does not. The last argument of
// DrawItem chooses the frame. NextFrame wraps after the last frame, so five ticks show red, green,
// blue, red, green at the cell's centre column.
TEST(ImageFileList, AnAnimationShowsEachFrameInTurn)
{
    TTempDir dir;
    WriteAnimation(dir / "three.gif", {kRed, kGreen, kBlue});
    WriteFileBytes(dir / "two.ico", MakeIconFile({MakeBmpPage(16, 16, 24), MakeBmpPage(32, 32, 24)}));
    TQVImageFileList list;
    ASSERT_TRUE(list.Add(dir / "three.gif", "three"));
    ASSERT_TRUE(list.Add(dir / "two.ico", "two"));
    EXPECT_TRUE(list.IsAnimated(0));
    EXPECT_FALSE(list.IsAnimated(1)); // the pages of an icon are no animation
    std::vector<TRgba> shown;
    for (int tick = 0; tick < 5; ++tick) {
        TBitmap canvas(138, 141, TPixelFormat::pf32bit);
        list.DrawItem(canvas, 0, {0, 0, 138, 141}, list.FrameIndex(0));
        shown.push_back(canvas.Pixel(69, 50));
        list.NextFrame(0);
    }
    EXPECT_EQ(shown, (std::vector<TRgba>{kRed, kGreen, kBlue, kRed, kGreen}));
}

// AddPending refuses a path already added. PendingFiles lists paths in the order they were added,
// and a pending cell reads "Loading...". Complete keeps the caption given at AddPending rather
// than "ignored", and returns false for an item that is no longer pending.
TEST(ImageFileList, APendingItemIsCompletedAndABadOneShowsAsFailed)
{
    TPictureFolder folder(kPictures);
    TQVImageFileList list;
    ASSERT_TRUE(list.AddPending(folder.dir / "small.png", "small"));
    ASSERT_TRUE(list.AddPending(folder.dir / "damaged.png", "damaged"));
    EXPECT_FALSE(list.AddPending(folder.dir / "small.png", "small"));
    list.SetSelected(1, true);
    EXPECT_EQ(list.PendingFiles(), (std::vector{folder.dir / "small.png", folder.dir / "damaged.png"}));
    EXPECT_EQ(list.CellTexts(0).Info, "Loading...");
    for (const std::filesystem::path& file : list.PendingFiles())
        EXPECT_TRUE(list.Complete(LoadImageFileItem(file, "ignored")));
    EXPECT_FALSE(list.Complete(LoadImageFileItem(folder.dir / "small.png", "")));
    EXPECT_TRUE(list.PendingFiles().empty());
    EXPECT_EQ(list.ItemOf(0).Caption, "small");
    EXPECT_EQ(list.CellTexts(0).Info.substr(0, 9), "32x32x24b");
    // A file that fails to load becomes isFailed, keeps its selection, shows its error text as
    // info, and is drawn with a red cross.
    const TQVImageFileItem& bad = list.ItemOf(1);
    EXPECT_EQ(bad.State, TQVImageFileItem::isFailed);
    EXPECT_TRUE(bad.Selected);
    EXPECT_FALSE(bad.ErrorText.empty());
    EXPECT_EQ(list.CellTexts(1).Info, bad.ErrorText);
    TBitmap canvas(138, 141, TPixelFormat::pf32bit);
    list.SetSelected(1, false);
    list.DrawItem(canvas, 1, {0, 0, 138, 141}, 0);
    EXPECT_EQ(canvas.Pixel(53, 35), (TRgba{255, 0, 0, 255})); // the cross's top-left end
    // A failed picture has no size: a size filter leaves it out, a type filter keeps it.
    list.SetFilter(true, "PNG", 0, 0);
    EXPECT_EQ(list.Count(), 2);
    list.SetFilter(true, "", 0, 128);
    EXPECT_EQ(ListedCaptions(list), std::vector<std::string>{"small"});
}

// The size filter is set before anything is added. Pending pictures pass it, so all 6 get
// selected. Each arrival drops out of the listing once its size is known to be too big (300, then
// 200) or once it fails. SelectedCount always equals the listed count. With the filter off, all 6
// are still selected, so hidden items keep their selection. IndexOf then gives big.bmp its place
// in order of addition.
TEST(ImageFileList, ALoadedPictureLeavesTheSizeFilterAsItArrives)
{
    TPictureFolder folder(kPictures);
    TQVImageFileList list;
    list.SetFilter(true, "", 0, 128);
    for (const TSolidPicture& picture : kPictures)
        list.AddPending(folder.dir / picture.name, picture.name);
    list.AddPending(folder.dir / "damaged.png", "damaged.png");
    list.SelectAll();
    EXPECT_EQ(list.SelectedCount(), 6); // pending pictures pass the size test
    // Arriving in another order than listed.
    const struct {
        const char* name;
        std::vector<std::string> listed;
    } arrivals[] = {
        {"big.bmp", {"wide.gif", "small.png", "square.gif", "photo.jpeg", "damaged.png"}},
        {"small.png", {"wide.gif", "small.png", "square.gif", "photo.jpeg", "damaged.png"}},
        {"damaged.png", {"wide.gif", "small.png", "square.gif", "photo.jpeg"}},
        {"wide.gif", {"wide.gif", "small.png", "square.gif", "photo.jpeg"}},
        {"photo.jpeg", {"wide.gif", "small.png", "square.gif"}},
        {"square.gif", {"wide.gif", "small.png", "square.gif"}},
    };
    for (const auto& arrival : arrivals) {
        ASSERT_TRUE(list.Complete(LoadImageFileItem(folder.dir / arrival.name, "")));
        EXPECT_EQ(ListedCaptions(list), arrival.listed) << arrival.name;
        EXPECT_EQ(list.SelectedCount(), int(arrival.listed.size())) << arrival.name;
    }
    EXPECT_FALSE(list.HasPending());
    list.SetFilter(false, "", 0, 0);
    EXPECT_EQ(list.SelectedCount(), 6);
    EXPECT_EQ(list.IndexOf(folder.dir / "big.bmp"), 4);
}
