/*
 * Tests for TQVIcon, an icon made of ordered image pages. They cover choosing a page for a
 * requested size and depth, format queries, comparing and copying icons, and adding pages from
 * page bytes, bitmaps, icon pictures or conversions. They also cover making a colour transparent,
 * drawing, saving ICO files and reading records from a library stream. Pages come from MakeBmpPage
 * and MakePngPage, and the helpers read a page back either by the fields its page record holds
 * (FormatOf) or by its stored bytes (PageBytes). Several tests clear the Modified flag first, so
 * the later check sees only the change made by the call under test.
 */
#include "icon/Dib.h"
#include "icon/PageImage.h"
#include "icon/QVIcon.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {
using TFormat = std::tuple<int, int, int>;

// An icon whose pages have the given width x height x bit count, in order.
void AddPages(TQVIcon& icon, const std::vector<TFormat>& formats, int seed = 0)
{
    // ASSERT_TRUE in this void helper only returns from the helper when a page is refused; the
    // failure is recorded and the calling test goes on with the pages added so far.
    for (auto [width, height, bits] : formats)
        ASSERT_TRUE(icon.AddImage(MakeBmpPage(width, height, bits, seed))) << icon.LastError();
}

TFormat FormatOf(const TQVIcon& icon, int index)
{
    // Reads the width, height and bit count kept in the icon's page list rather than decoding the
    // page bytes; the index is not range-checked here.
    const TIconPage& page = icon.Resource().Pages[std::size_t(index)];
    return {page.Width, page.Height, page.BitCount};
}

TBytes PageBytes(const TQVIcon& icon, int index)
{
    // Copies the page's stored bytes into a new vector, so tests can compare a page before and
    // after an operation.
    return TBytes(icon.ImageBits(index), icon.ImageBits(index) + icon.ImageSize(index));
}

// The number of pixels that differ between two pictures of one size.
int DifferingPixels(const TBitmap& a, const TBitmap& b)
{
    std::vector<TRgba> left = a.ToRgba(), right = b.ToRgba();
    // Returns -1 for pictures of different sizes, so both an equality check against 0 and a
    // greater-than-0 check fail instead of comparing only part of the pixels.
    if (left.size() != right.size())
        return -1;
    int count = 0;
    for (std::size_t i = 0; i < left.size(); ++i)
        count += left[i] != right[i];
    return count;
}
}

TEST(QVIcon, FindBestImagePrefersExactSizeThenDepthThenNearestArea)
{
    // Each case gives the pages as width, height and bit count in insertion order, the requested
    // format, and the page index FindBestImage is expected to return.
    struct Case {
        std::vector<TFormat> pages;
        TFormat request;
        int expected;
    };
    // Worked cases: with no 32-bit 32 x 32 page, the 8-bit one at index 2 beats the 4-bit one; of
    // two identical formats the first is kept; for 18 x 18 (area 324) the areas 576, 256 and 400
    // give distances 252, 68 and 76, so 16 x 16 at index 1 wins; an icon with no pages answers 0.
    const Case cases[] = {
        {{{16, 16, 8}, {32, 32, 4}, {32, 32, 8}}, {32, 32, 32}, 2},
        {{{16, 16, 8}, {32, 32, 4}, {32, 32, 8}, {32, 32, 32}}, {32, 32, 32}, 3},
        {{{16, 16, 8}, {48, 48, 8}}, {32, 32, 32}, 0}, // distance 768 against 1280
        {{{32, 32, 8}, {32, 32, 8}}, {32, 32, 8}, 0},
        {{{32, 32, 32}, {32, 32, 8}}, {32, 32, 8}, 0}, // the deeper exact page wins
        {{{32, 32, 4}, {32, 32, 8}, {32, 32, 4}}, {32, 32, 4}, 0},
        {{{24, 24, 8}, {16, 16, 4}, {20, 20, 8}}, {18, 18, 8}, 1}, // 324-256 < 400-324
        // Requests beyond the largest page still reach it, however far its area is.
        {{{16, 16, 32}, {256, 256, 32}}, {300, 300, 32}, 1},
        {{{16, 16, 32}, {256, 256, 32}}, {512, 512, 32}, 1},
        {{{16, 16, 8}, {32, 32, 32}, {256, 256, 32}}, {1024, 1024, 32}, 2},
        {{}, {32, 32, 32}, 0},
    };
    for (const Case& c : cases) {
        TQVIcon icon;
        AddPages(icon, c.pages);
        auto [width, height, bits] = c.request;
        EXPECT_EQ(icon.FindBestImage(width, height, bits), c.expected) << "pages " << c.pages.size() << ", request " << width;
    }
}

TEST(QVIcon, SizeAndDepthTests)
{
    // A page list and whether HasNonStandardImage is expected to report it: 20 x 20, the
    // non-square 32 x 16 and 256 x 256 count as non-standard, while 16 x 16 at 4 bits with 128 x
    // 128 at 32 bits does not.
    struct Case {
        std::vector<TFormat> pages;
        bool nonStandard;
    };
    const Case cases[] = {
        {{{20, 20, 8}}, true},
        {{{32, 16, 8}}, true},
        {{{16, 16, 4}, {128, 128, 32}}, false},
        {{{256, 256, 32}}, true},
    };
    for (const Case& c : cases) {
        TQVIcon icon;
        AddPages(icon, c.pages);
        EXPECT_EQ(icon.HasNonStandardImage(), c.nonStandard) << std::get<0>(c.pages[0]);
    }
    TQVIcon icon;
    AddPages(icon, {{16, 16, 4}, {48, 48, 32}});
    // HasImageSize and HasBitCount each match any single page: 48 x 48 and 4 bits exist on
    // different pages, while neither 32 x 32 nor 8 bits is on any page.
    EXPECT_TRUE(icon.HasImageSize(48, 48));
    EXPECT_FALSE(icon.HasImageSize(32, 32));
    EXPECT_TRUE(icon.HasBitCount(4));
    EXPECT_FALSE(icon.HasBitCount(8));
}

TEST(QVIcon, SameImagesComparesPagesInOrderNotNames)
{
    TQVIcon a, b, c;
    AddPages(a, {{16, 16, 4}, {32, 32, 8}});
    AddPages(b, {{16, 16, 4}, {32, 32, 8}});
    AddPages(c, {{32, 32, 8}, {16, 16, 4}});
    // The names of a and b differ yet SameImages holds; c has the same pages in the other order
    // and d the same formats with another seed, and both compare unequal.
    a.SetName("one");
    b.SetName("two");
    EXPECT_TRUE(a.SameImages(b));
    EXPECT_FALSE(a.SameImages(c));
    TQVIcon d;
    AddPages(d, {{16, 16, 4}, {32, 32, 8}}, 1); // same formats, other pixels
    EXPECT_FALSE(a.SameImages(d));
}

TEST(QVIcon, AddImageFromBitmapClampsOrKeepsTheFormat)
{
    // Source bitmap size and format, the keep-format flag, the requested size, and the expected
    // page: without keeping the format, 300 x 200 clamps each side to 128 and keeps 8 bits; with
    // it, the requested 48 x 48 is used at the bitmap's 32 bits; 40 x 20 at 24 bits, 1 bit and 16
    // bits pass unchanged.
    struct Case {
        int width, height;
        TPixelFormat format;
        bool keepFormat;
        int askWidth, askHeight;
        TFormat expected;
    };
    const Case cases[] = {
        {300, 200, TPixelFormat::pf8bit, false, 0, 0, {128, 128, 8}},
        {64, 64, TPixelFormat::pf32bit, true, 48, 48, {48, 48, 32}},
        {40, 20, TPixelFormat::pf24bit, false, 0, 0, {40, 20, 24}},
        {16, 16, TPixelFormat::pf1bit, false, 0, 0, {16, 16, 1}},
        {16, 16, TPixelFormat::pf16bit, false, 0, 0, {16, 16, 16}},
    };
    for (const Case& c : cases) {
        TBitmap bitmap(c.width, c.height, c.format);
        TQVIcon icon;
        ASSERT_TRUE(icon.AddImageFromBitmap(bitmap, c.keepFormat, c.askWidth, c.askHeight, false, 0, 0))
            << icon.LastError();
        EXPECT_EQ(FormatOf(icon, 0), c.expected) << c.width << "x" << c.height;
        // Every successful addition marks the icon modified.
        EXPECT_TRUE(icon.Modified);
    }
}

TEST(QVIcon, ThirtyTwoBitBitmapsKeepTheirTransparency)
{
    // Columns 0 to 3 keep the new bitmap's initial pixels, which the check below expects to be
    // fully clear; columns 4 to 15 become opaque red.
    TBitmap bitmap(16, 16, TPixelFormat::pf32bit);
    for (int y = 0; y < 16; ++y)
        for (int x = 4; x < 16; ++x)
            bitmap.SetPixel(x, y, {200, 30, 30, 255});
    TQVIcon icon;
    ASSERT_TRUE(icon.AddImageFromBitmap(bitmap, false, 0, 0, false, 0, 0)) << icon.LastError();
    // Appends a 32 x 32 conversion of page 0, so a 32 x 32 request has an exact page to draw.
    ASSERT_TRUE(icon.AddConvertedImage(0, 32, 32, 32)) << icon.LastError();
    TBitmap canvas(32, 32, TPixelFormat::pf32bit);
    int width = 32, height = 32, bits = 32;
    // Draw reports the format it used back through width, height and bits; width staying 32 shows
    // the converted page was drawn, where canvas column 2 comes from source column 1, still clear,
    // and column 20 from column 10, red.
    icon.Draw(canvas, {0, 0, 32, 32}, width, height, bits);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(canvas.Pixel(2, 10).A, 0);
    EXPECT_EQ(canvas.Pixel(20, 10), (TRgba{200, 30, 30, 255}));
}

TEST(QVIcon, MakeTransparentOnANewPage)
{
    TBitmap bitmap(8, 8, TPixelFormat::pf24bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap.SetPixel(x, y, x < 2 ? TRgba{255, 0, 255, 255} : TRgba{0, 128, 0, 255});
    TQVIcon icon;
    // With the format kept at 8 x 8 and the fifth argument true, the magenta columns draw fully
    // clear while the green ones stay opaque, as the two checks show.
    ASSERT_TRUE(icon.AddImageFromBitmap(bitmap, true, 8, 8, true, 0, 0)) << icon.LastError();
    TBitmap canvas(8, 8, TPixelFormat::pf32bit);
    int width = 8, height = 8, bits = 24;
    icon.Draw(canvas, {0, 0, 8, 8}, width, height, bits);
    EXPECT_EQ(canvas.Pixel(1, 3).A, 0);
    EXPECT_EQ(canvas.Pixel(2, 3), (TRgba{0, 128, 0, 255}));
}

TEST(QVIcon, MakeTransparentReachesPngPages)
{
    TQVIcon icon;
    // Page 0 is an 8-bit BMP page expected to come through untouched; page 1 is a 256 x 256 PNG
    // page.
    AddPages(icon, {{32, 32, 8}});
    ASSERT_TRUE(icon.AddImage(MakePngPage(256, 256, true))) << icon.LastError(); // checker, column 0 clear
    TBytes first = PageBytes(icon, 0);
    // Cleared so the check after MakeTransparent sees only that call's change.
    icon.Modified = false;
    // By the checker formula below, (6, 2) lies in square (1, 0), whose sum 1 is odd, so the
    // picked pixel is white; every white pixel is then expected fully clear, along with the
    // already clear column 0.
    icon.MakeTransparent(1, 6, 2); // a white square
    EXPECT_TRUE(icon.Modified);
    TBytes page = PageBytes(icon, 1);
    ASSERT_TRUE(IsPngPage(page));
    EXPECT_EQ(FormatOf(icon, 1), (TFormat{256, 256, 32}));
    // The page must still be PNG at 32 bits, so its pixels are decoded and compared one by one.
    TBitmap pixels = DecodePage(page);
    ASSERT_EQ(pixels.Width(), 256);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            bool white = (x / 4 + y / 4) % 2 != 0;
            // Clear pixels are expected as all zeros, colour included, and every other pixel as
            // opaque black.
            TRgba expected = white || x == 0 ? TRgba{0, 0, 0, 0} : TRgba{0, 0, 0, 255};
            wrong += pixels.Pixel(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
    // MakeTransparent changed only page 1; page 0's bytes are identical.
    EXPECT_EQ(PageBytes(icon, 0), first);
    // The page as the icon draws it, at a size no page has.
    TBitmap canvas(512, 512, TPixelFormat::pf32bit);
    int width = 512, height = 512, bits = 32;
    // No page is 512 x 512, so the 256 page is drawn and width comes back as 256; stretched over
    // the 512 rectangle, canvas (13, 5) shows page pixel (6, 2), the picked white one, and (21, 5)
    // shows (10, 2), whose square sum 2 is even, so black.
    icon.Draw(canvas, {0, 0, 512, 512}, width, height, bits);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(canvas.Pixel(13, 5).A, 0);   // white in the page
    EXPECT_EQ(canvas.Pixel(21, 5).A, 255); // black in the page
}

TEST(QVIcon, PagesFromIconHandlesHaveFourBits)
{
    // Whatever the source depth, the page taken back from the icon picture is expected at 32 x 32
    // and 4 bits.
    for (int bits : {4, 8, 32}) {
        TQVIcon source;
        AddPages(source, {{32, 32, bits}});
        int width = 32, height = 32, bitCount = bits;
        auto picture = MakeIconFromResourceEx(source.Resource(), width, height, bitCount);
        ASSERT_TRUE(picture);
        TQVIcon icon;
        ASSERT_TRUE(icon.AddImageFromHIcon(*picture)) << icon.LastError();
        EXPECT_EQ(FormatOf(icon, 0), (TFormat{32, 32, 4})) << bits;
    }
    TQVIcon icon;
    // An empty picture is refused without setting an error text.
    EXPECT_FALSE(icon.AddImageFromHIcon(TIconPicture{}));
    EXPECT_EQ(icon.LastError(), "");
}

TEST(QVIcon, ConvertedPagesAreAppendedAtTheNewFormat)
{
    TQVIcon icon;
    AddPages(icon, {{32, 32, 8}});
    // Each call appends one page converted from page 0 and leaves the source in place.
    ASSERT_TRUE(icon.AddConvertedImage(0, 16, 16, 4));
    ASSERT_TRUE(icon.AddConvertedImage(0, 200, 48, 24)); // sides clamp to 128
    ASSERT_TRUE(icon.AddConvertedImage(0, 24, 24, 7));   // unknown depth: 24 bits
    EXPECT_EQ(FormatOf(icon, 1), (TFormat{16, 16, 4}));
    EXPECT_EQ(FormatOf(icon, 2), (TFormat{128, 48, 24}));
    EXPECT_EQ(FormatOf(icon, 3), (TFormat{24, 24, 24}));
}

TEST(QVIcon, ConvertedPagesComeFromTheirSourcePage)
{
    // Two pages of one size with different pixels: a search by format would find the deeper one.
    TQVIcon icon;
    // Seeds 0 and 5 give the two 32 x 32 pages different pixels, so the pixel checks show which
    // page a conversion came from.
    ASSERT_TRUE(icon.AddImage(MakeBmpPage(32, 32, 32, 0))) << icon.LastError();
    ASSERT_TRUE(icon.AddImage(MakeBmpPage(32, 32, 8, 5))) << icon.LastError();
    struct Case {
        int source, bits;
    };
    for (Case c : {Case{1, 24}, Case{1, 32}, Case{0, 24}, Case{0, 32}}) {
        ASSERT_TRUE(icon.AddConvertedImage(c.source, 32, 32, c.bits)) << icon.LastError();
        // The converted page is taken as the last one; the source indices 0 and 1 stay valid as
        // the list grows.
        int added = icon.ImageCount() - 1;
        EXPECT_EQ(FormatOf(icon, added), (TFormat{32, 32, c.bits}));
        // 1 - c.source is the other original page; the conversion must match its own source pixel
        // for pixel and differ from the other.
        TBitmap expected = DecodePage(PageBytes(icon, c.source)), other = DecodePage(PageBytes(icon, 1 - c.source));
        TBitmap converted = DecodePage(PageBytes(icon, added));
        EXPECT_EQ(DifferingPixels(converted, expected), 0) << "from page " << c.source << " at " << c.bits;
        EXPECT_GT(DifferingPixels(converted, other), 0) << "from page " << c.source << " at " << c.bits;
    }
}

TEST(QVIcon, FailedAdditionsLeaveThePagesAlone)
{
    TQVIcon icon;
    AddPages(icon, {{16, 16, 4}});
    icon.Modified = false;
    // Ten bytes cut from the end make the page unreadable; the icon is expected to refuse it with
    // an error text and keep its page count and Modified flag.
    TBytes broken = MakeBmpPage(32, 32, 8);
    broken.resize(broken.size() - 10);
    EXPECT_FALSE(icon.AddImage(broken));
    EXPECT_FALSE(icon.LastError().empty());
    EXPECT_EQ(icon.ImageCount(), 1);
    EXPECT_FALSE(icon.Modified);
}

TEST(QVIcon, DeleteImageKeepsTheOthersInOrder)
{
    TQVIcon icon;
    AddPages(icon, {{16, 16, 4}, {32, 32, 8}, {48, 48, 32}});
    TBytes first = PageBytes(icon, 0), last = PageBytes(icon, 2);
    icon.Modified = false;
    // Removing the middle page moves the last one down to index 1 with its bytes and format
    // unchanged.
    icon.DeleteImage(1);
    ASSERT_EQ(icon.ImageCount(), 2);
    EXPECT_EQ(PageBytes(icon, 0), first);
    EXPECT_EQ(PageBytes(icon, 1), last);
    EXPECT_EQ(FormatOf(icon, 1), (TFormat{48, 48, 32}));
    EXPECT_TRUE(icon.Modified);
}

TEST(QVIcon, AssignMakesAnIndependentCopy)
{
    TQVIcon source;
    AddPages(source, {{16, 16, 4}, {32, 32, 8}});
    // A 300-character name is cut to 255 characters.
    source.SetName(std::string(300, 'n'));
    EXPECT_EQ(source.Name().size(), 255u);
    TQVIcon copy;
    copy.Assign(source);
    EXPECT_TRUE(copy.SameImages(source));
    EXPECT_EQ(copy.Name(), source.Name());
    // Different page pointers show that Assign copies the page bytes instead of sharing them, so
    // MakeTransparent on the copy leaves the source alone.
    EXPECT_NE(copy.ImageBits(0), source.ImageBits(0));
    copy.MakeTransparent(0, 0, 0);
    EXPECT_FALSE(copy.SameImages(source));
    // Assigning an icon to itself keeps its two pages.
    copy.Assign(copy);
    EXPECT_EQ(copy.ImageCount(), 2);
}

TEST(QVIcon, SaveToIconFileWritesEveryPageOrOneSize)
{
    TTempDir dir;
    TQVIcon icon;
    // Two 32 x 32 pages at 4 and 8 bits plus a 256 x 256 PNG page; before holds the 8-bit page.
    AddPages(icon, {{32, 32, 4}, {32, 32, 8}});
    ASSERT_TRUE(icon.AddImage(MakePngPage(256, 256)));
    TBytes before = PageBytes(icon, 1);

    ASSERT_TRUE(icon.SaveToIconFile(dir / "all.ico", false, 0, 0)) << icon.LastError();
    TBytes all = ReadFileBytes(dir / "all.ico");
    // Byte 4 of an ICO file is the low byte of its image count, here all three pages.
    EXPECT_EQ(all[4], 3);

    // Asking for one size that a page has writes one page: the 6-byte header and one 16-byte
    // directory entry end at byte 22, and everything after equals the stored page.
    ASSERT_TRUE(icon.SaveToIconFile(dir / "exact.ico", true, 32, 32)) << icon.LastError();
    TBytes exact = ReadFileBytes(dir / "exact.ico");
    EXPECT_EQ(exact[4], 1);
    EXPECT_EQ(TBytes(exact.begin() + 22, exact.end()), before); // the deeper 32 x 32 page, as it is

    // With no 48 x 48 page, a page of that size is still written, with its width and height in
    // bytes 6 and 7 of the directory entry, while the icon keeps its three pages unchanged.
    ASSERT_TRUE(icon.SaveToIconFile(dir / "one.ico", true, 48, 48)) << icon.LastError();
    TBytes one = ReadFileBytes(dir / "one.ico");
    EXPECT_EQ(one[4], 1);
    EXPECT_EQ(one[6], 48);
    EXPECT_EQ(one[7], 48);
    EXPECT_EQ(ReadPageFormat(TBytes(one.begin() + 22, one.end())).Width, 48);
    EXPECT_EQ(icon.ImageCount(), 3);
    EXPECT_EQ(PageBytes(icon, 1), before);

    // A file inside a folder that does not exist cannot be created, and the error text says so.
    EXPECT_FALSE(icon.SaveToIconFile(dir / "missing" / "x.ico", false, 0, 0));
    EXPECT_NE(icon.LastError().find("Cannot create file"), std::string::npos);
}

TEST(QVIcon, ReadsIlbIconRecords)
{
    // Builds one library record: a little-endian 16-bit page count, each page as a little-endian
    // 32-bit size and its bytes, then the name's length byte, a zero byte and the name.
    auto record = [](unsigned count, const std::vector<TBytes>& pages, const std::string& name) {
        TBytes b{std::uint8_t(count), std::uint8_t(count >> 8)};
        for (const TBytes& page : pages) {
            std::uint32_t size = std::uint32_t(page.size());
            for (int k = 0; k < 4; ++k)
                b.push_back(std::uint8_t(size >> (8 * k)));
            b.insert(b.end(), page.begin(), page.end());
        }
        b.push_back(std::uint8_t(name.size()));
        b.push_back(0);
        b.insert(b.end(), name.begin(), name.end());
        return b;
    };
    // Byte 14 is the byte MakeGroup also copies as a page's bit count; setting it to 3 makes the
    // icon refuse this page, and the reader skips it.
    TBytes bad = MakeBmpPage(8, 8, 4);
    bad[14] = 3;
    // The name's length covers an embedded zero and one more character; the name read stops at the
    // zero, giving Globe.
    TBytes stream = record(3, {MakeBmpPage(16, 16, 4), bad, MakeBmpPage(32, 32, 8)}, std::string("Globe\0x", 7));
    // A second record claiming 31 pages with none following; the same reader reaches it after the
    // first record.
    TBytes second = record(31, {}, "");
    stream.insert(stream.end(), second.begin(), second.end());

    TByteReader reader(stream, "The stream ended.");
    TQVIcon icon;
    ASSERT_TRUE(icon.ReadFromLibraryStream(reader)) << icon.LastError();
    EXPECT_EQ(icon.Name(), "Globe");
    ASSERT_EQ(icon.ImageCount(), 2); // the refused page is skipped
    EXPECT_EQ(FormatOf(icon, 1), (TFormat{32, 32, 8}));
    EXPECT_TRUE(icon.Modified);

    // The second record fails with the count message and leaves the icon without pages.
    EXPECT_FALSE(icon.ReadFromLibraryStream(reader));
    EXPECT_EQ(icon.LastError(), "The icon's image count is failed.");
    EXPECT_EQ(icon.ImageCount(), 0);

    // A record whose one page is 100001 bytes long is refused with the same count message.
    TBytes big = record(1, {TBytes(100001, 0)}, "");
    TByteReader bigReader(big, "The stream ended.");
    EXPECT_FALSE(icon.ReadFromLibraryStream(bigReader));
    EXPECT_EQ(icon.LastError(), "The icon's image count is failed.");

    // Cutting two bytes off the name ends the stream early, and the error is the text the reader
    // was built with.
    TBytes cut = record(1, {MakeBmpPage(16, 16, 4)}, "Name");
    cut.resize(cut.size() - 2);
    TByteReader cutReader(cut, "The stream ended.");
    EXPECT_FALSE(icon.ReadFromLibraryStream(cutReader));
    EXPECT_EQ(icon.LastError(), "The stream ended.");
}
