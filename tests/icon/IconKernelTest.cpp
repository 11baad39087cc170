/*
 * Exercises the icon kernel on raw page bytes built by the test helpers: adding pages to a
 * TIconResource, sizing and converting DIBs, writing .ico files, rendering pictures and editing
 * masks. Several calls follow a two-pass protocol: with a null buffer they report the size needed,
 * then they fill a buffer of that size. Failures return false and leave text for
 * GetLastErrorMessage. MaskBit reads the AND mask straight from a page, so transparency can be
 * checked pixel by pixel.
 */
#include "icon/Dib.h"
#include "icon/IconKernel.h"
#include "icon/PageImage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// The resource keeps pointers into the caller's vectors, so pages must outlive the resource and
// must not be resized while it is in use.
TIconResource ResourceOf(std::vector<TBytes>& pages)
{
    TIconResource resource;
    for (TBytes& page : pages)
        EXPECT_TRUE(AddImageToIconResource(resource, page.data(), std::uint32_t(page.size()))) << GetLastErrorMessage();
    return resource;
}

// Mask rows are stored bottom-up and packed eight pixels per byte, highest bit first: in a 16-high
// page, pixel (10, 0) is bit 5 of byte 1 in stored row 15. A set bit marks a transparent pixel.
bool MaskBit(const TBytes& page, int x, int y)
{
    TPageFormat format = ReadPageFormat(page);
    TMaskLayout mask = MaskLayoutOf(page, format);
    return (page[mask.Offset + std::size_t(format.Height - 1 - y) * mask.Stride + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
}
}

TEST(IconKernel, AcceptsCompletePagesAndRecordsTheirFormat)
{
    // A 4-bit BMP page, a 32-bit BMP page and a 256x256 PNG page; the PNG page is recorded as 32
    // bits.
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakeBmpPage(48, 48, 32), MakePngPage(256, 256)};
    TIconResource resource = ResourceOf(pages);
    ASSERT_EQ(resource.Count(), 3u);
    EXPECT_EQ(resource.Pages[0].BitCount, 4);
    EXPECT_EQ(resource.Pages[1].Height, 48);
    EXPECT_TRUE(resource.Pages[2].Png);
    EXPECT_EQ(resource.Pages[2].Width, 256);
    EXPECT_EQ(resource.Pages[2].BitCount, 32);
    EXPECT_EQ(resource.Pages[2].Bits, pages[2].data()); // kept, not copied
}

TEST(IconKernel, RefusesDamagedPages)
{
    // Returns a copy with one byte replaced, so every case starts from the undamaged page.
    auto withByte = [](TBytes page, std::size_t at, std::uint8_t value) {
        page[at] = value;
        return page;
    };
    TBytes good = MakeBmpPage(32, 32, 8);
    TBytes png = MakePngPage(16, 16);
    const TBytes cases[] = {
        TBytes(good.begin(), good.end() - 1),  // the AND mask is one byte short
        TBytes(good.begin(), good.begin() + 39), // not even a header
        withByte(good, 14, 7),                 // 7 bits per pixel
        withByte(good, 16, 1),                 // RLE compression
        withByte(withByte(good, 4, 0), 5, 0),  // width 0
        withByte(good, 11, 0x80),              // negative height
        withByte(withByte(good, 5, 0x40), 6, 0), // 16384 wide
        withByte(withByte(png, 18, 0x7F), 17, 0xFF), // IHDR far beyond the page limit
        TBytes(png.begin(), png.begin() + 20), // PNG cut inside IHDR
    };
    // Each damaged page must be refused, leave the resource empty and set an error message.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TBytes page = cases[i];
        TIconResource resource;
        EXPECT_FALSE(AddImageToIconResource(resource, page.data(), std::uint32_t(page.size()))) << "case " << i;
        EXPECT_EQ(resource.Count(), 0u);
        EXPECT_STRNE(GetLastErrorMessage(), "");
    }
}

TEST(IconKernel, SizeProtocolAsksThenFills)
{
    TBitmap bitmap(5, 3, TPixelFormat::pf24bit);
    TBytes dib = EncodePackedDib(bitmap);
    std::uint32_t size = 0;
    ASSERT_TRUE(DIBToIconImage(nullptr, dib, size));
    // Asking with a null buffer reports the exact size needed, and a buffer one byte smaller is
    // refused.
    EXPECT_EQ(size, 40u + 16 * 3 + 4 * 3); // header, XOR rows of 16 bytes, mask rows of 4
    TBytes page(size);
    std::uint32_t tooSmall = size - 1;
    EXPECT_FALSE(DIBToIconImage(page.data(), dib, tooSmall));
    ASSERT_TRUE(DIBToIconImage(page.data(), dib, size));
    TPageFormat format = ReadPageFormat(page);
    EXPECT_EQ(format.Width, 5);
    EXPECT_EQ(format.Height, 3);
    // The header height is twice the image height, counting the colour rows and the mask rows
    // together.
    EXPECT_EQ(format.HeaderHeight, 6);
}

TEST(IconKernel, MaskOfANewPageFollowsAlphaOnlyAtThirtyTwoBits)
{
    // Only row 1 and pixel (2, 0) get alpha 255; every other pixel keeps the new bitmap's alpha of
    // 0.
    TBitmap withAlpha(4, 2, TPixelFormat::pf32bit);
    for (int x = 0; x < 4; ++x)
        withAlpha.SetPixel(x, 1, {10, 20, 30, 255});
    withAlpha.SetPixel(2, 0, {1, 1, 1, 255}); // top row: only x = 2 opaque
    TBytes dib = EncodePackedDib(withAlpha);
    std::uint32_t size = 0;
    ASSERT_TRUE(DIBToIconImage(nullptr, dib, size));
    TBytes page(size);
    ASSERT_TRUE(DIBToIconImage(page.data(), dib, size));
    // The transparent pixel (0, 0) has its mask bit set, while the opaque (2, 0) and (3, 1) have
    // theirs clear.
    EXPECT_TRUE(MaskBit(page, 0, 0));
    EXPECT_FALSE(MaskBit(page, 2, 0));
    EXPECT_FALSE(MaskBit(page, 3, 1));

    TBitmap noAlpha(4, 2, TPixelFormat::pf32bit); // every alpha byte 0: taken as opaque
    TBitmap rgb(4, 2, TPixelFormat::pf24bit);
    // A 32-bit bitmap whose alpha bytes are all 0 and a 24-bit bitmap both produce a fully clear
    // mask.
    for (const TBitmap* bitmap : {&noAlpha, &rgb}) {
        TBytes plain = EncodePackedDib(*bitmap);
        ASSERT_TRUE(DIBToIconImage(nullptr, plain, size));
        TBytes opaque(size);
        ASSERT_TRUE(DIBToIconImage(opaque.data(), plain, size));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_FALSE(MaskBit(opaque, x, y));
    }
}

TEST(IconKernel, WritesIcoFilesWithPagesVerbatim)
{
    TTempDir dir;
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 1), MakeBmpPage(32, 32, 8), MakePngPage(256, 256)};
    TIconResource resource = ResourceOf(pages);
    ASSERT_TRUE(WriteIconToICOFile(resource, dir / "out.ico")) << GetLastErrorMessage();
    TBytes file = ReadFileBytes(dir / "out.ico");
    ASSERT_GE(file.size(), 6u + 3 * 16);
    // In the file header, byte 2 holds type 1 for an icon and byte 4 holds the page count, 3.
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[4], 3);
    // Entries: width, height, colour count, ..., bit count at 6, size at 8, offset at 12.
    const int widths[] = {16, 32, 0}, colours[] = {2, 0, 0}, bits[] = {1, 8, 32};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t* entry = &file[6 + 16 * i];
        // A width of 256 is stored as 0 because the entry has one byte for it; the colour count is
        // 2 for the 1-bit page and 0 at 8 bits and above.
        EXPECT_EQ(entry[0], widths[i]);
        EXPECT_EQ(entry[1], widths[i]);
        EXPECT_EQ(entry[2], colours[i]);
        EXPECT_EQ(entry[6], bits[i]);
        // Both fields are little-endian 32-bit values; the top byte is converted to unsigned
        // before shifting by 24 so that it never reaches int's sign bit.
        std::uint32_t size = entry[8] | entry[9] << 8 | entry[10] << 16 | std::uint32_t(entry[11]) << 24;
        std::uint32_t offset = entry[12] | entry[13] << 8 | entry[14] << 16 | std::uint32_t(entry[15]) << 24;
        ASSERT_EQ(size, pages[i].size());
        ASSERT_LE(offset + size, file.size());
        // Each page is copied into the file byte for byte at its recorded offset.
        EXPECT_TRUE(std::equal(pages[i].begin(), pages[i].end(), file.begin() + offset)) << "page " << i;
    }
    TIconResource empty;
    // A resource with no pages cannot be written.
    EXPECT_FALSE(WriteIconToICOFile(empty, dir / "empty.ico"));
}

TEST(IconKernel, IcotoolReadsWhatWeWrite)
{
    // The test is skipped when the shell cannot find icotool.
    if (std::system("command -v icotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "icotool (icoutils) is not installed";
    TTempDir dir;
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakeBmpPage(48, 48, 32), MakePngPage(256, 256)};
    TIconResource resource = ResourceOf(pages);
    ASSERT_TRUE(WriteIconToICOFile(resource, dir / "out.ico"));
    // The listing goes to a file, which is read back and searched for one line per page.
    std::string command = "icotool -l '" + (dir / "out.ico").string() + "' > '" + (dir / "list.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TBytes listing = ReadFileBytes(dir / "list.txt");
    std::string text(listing.begin(), listing.end());
    EXPECT_NE(text.find("--width=16 --height=16 --bit-depth=4"), std::string::npos) << text;
    EXPECT_NE(text.find("--width=48 --height=48 --bit-depth=32"), std::string::npos) << text;
    EXPECT_NE(text.find("--width=256 --height=256 --bit-depth=32"), std::string::npos) << text;
}

TEST(IconKernel, PicturePicksThePageAndHonoursTheMask)
{
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 8), MakeBmpPage(32, 32, 4, 0, 3)};
    TIconResource resource = ResourceOf(pages);
    int width = 32, height = 32, bitCount = 0;
    // width, height and bitCount are both input and output: asked for 32x32 with bitCount 0, it
    // picks the 32x32 page and reports its 4 bits.
    auto picture = MakeIconFromResourceEx(resource, width, height, bitCount);
    ASSERT_TRUE(picture);
    EXPECT_EQ(bitCount, 4);
    EXPECT_EQ(picture->Color.Width(), 32);
    // The picture carries a colour bitmap with alpha and a separate mask in which masked pixels
    // are white.
    EXPECT_EQ(picture->Color.Pixel(3, 10).A, 0);
    EXPECT_EQ(picture->Mask.Pixel(3, 10), (TRgba{255, 255, 255, 255}));
    EXPECT_EQ(picture->Color.Pixel(4, 10).A, 255);

    TBitmap canvas(40, 40, TPixelFormat::pf24bit);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            canvas.SetPixel(x, y, {1, 2, 250, 255});
    // The picture is drawn at its own size into a 32x32 rectangle at (4, 4), so canvas (9, 20)
    // shows picture pixel (5, 16).
    DrawIconPicture(canvas, {4, 4, 36, 36}, *picture);
    EXPECT_EQ(canvas.Pixel(4 + 3, 20), (TRgba{1, 2, 250, 255}));  // masked: canvas shows
    EXPECT_EQ(canvas.Pixel(4 + 5, 20), picture->Color.Pixel(5, 16)); // same size: drawn as it is
    EXPECT_EQ(canvas.Pixel(2, 2), (TRgba{1, 2, 250, 255})); // outside the rectangle
    TIconResource none;
    // An empty resource yields no picture.
    EXPECT_FALSE(MakeIconFromResourceEx(none, width, height, bitCount));
}

TEST(IconKernel, DrawScalesIntoTheRectangleAndClips)
{
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 24)};
    TIconResource resource = ResourceOf(pages);
    int width = 16, height = 16, bitCount = 24;
    // A 16x16 page drawn into 32x32 is scaled up twofold.
    auto picture = MakeIconFromResourceEx(resource, width, height, bitCount);
    ASSERT_TRUE(picture);
    TBitmap whole(32, 32, TPixelFormat::pf32bit);
    DrawIconPicture(whole, {0, 0, 32, 32}, *picture);
    EXPECT_NE(whole.Pixel(0, 0), whole.Pixel(31, 31));
    TBitmap canvas(20, 20, TPixelFormat::pf32bit);
    DrawIconPicture(canvas, {-10, -10, 22, 22}, *picture); // the same 32 x 32, mostly off the canvas
    // Clipping must not shift the image: canvas pixel (x, y) equals whole pixel (x + 10, y + 10).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), whole.Pixel(x + 10, y + 10));
}

TEST(IconKernel, MaskFromAPointUsesTheColourAtThatPixelFromTheTop)
{
    TBytes page = MakeBmpPage(8, 4, 4); // index x + 2y: (0, 0) is 0 and so is nothing else in row 0
    std::vector<TBytes> pages{page};
    TIconResource resource = ResourceOf(pages);
    MakeNewANDMaskBasedOnPoint(resource.Pages[0], 2, 1); // index 4: also (4, 0) and (0, 2)
    // The mask changes in the test's own bytes, because the resource points into pages.
    const TBytes& changed = pages[0];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(MaskBit(changed, x, y), (x + 2 * y) == 4) << x << "," << y;
    int width = 8, height = 4, bitCount = 4;
    // The rendered picture follows the new mask.
    auto picture = MakeIconFromResourceEx(resource, width, height, bitCount);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Color.Pixel(4, 0).A, 0);
    EXPECT_EQ(picture->Color.Pixel(3, 0).A, 255);
}

TEST(IconKernel, ConvertingAPageKeepsItsTransparency)
{
    TBytes page = MakeBmpPage(32, 32, 32, 0, 0); // column 0 transparent
    std::uint32_t size = 0;
    // ConvertDIBFormat uses the same size protocol, with target width, height, bit count and kind.
    ASSERT_TRUE(ConvertDIBFormat(page, nullptr, 32, 32, 4, TDibKind::PageImage, size));
    TBytes indexed4(size);
    ASSERT_TRUE(ConvertDIBFormat(page, indexed4.data(), 32, 32, 4, TDibKind::PageImage, size));
    EXPECT_EQ(ReadPageFormat(indexed4).BitCount, 4);
    // Transparency survives the drop to 4 bits: column 0 stays masked and column 1 clear, at any
    // row such as 5.
    EXPECT_TRUE(MaskBit(indexed4, 0, 5));
    EXPECT_FALSE(MaskBit(indexed4, 1, 5));
    // A conversion can also resize, here from 32x32 to 16x8 at 24 bits.
    ASSERT_TRUE(ConvertDIBFormat(page, nullptr, 16, 8, 24, TDibKind::PageImage, size));
    TBytes smaller(size);
    ASSERT_TRUE(ConvertDIBFormat(page, smaller.data(), 16, 8, 24, TDibKind::PageImage, size));
    TPageFormat format = ReadPageFormat(smaller);
    EXPECT_EQ(format.Width, 16);
    EXPECT_EQ(format.Height, 8);
    EXPECT_EQ(format.BitCount, 24);

    TBytes png = MakePngPage(64, 64); // column 0 transparent
    ASSERT_TRUE(ConvertDIBFormat(png, nullptr, 64, 64, 8, TDibKind::PageImage, size));
    TBytes indexed(size);
    ASSERT_TRUE(ConvertDIBFormat(png, indexed.data(), 64, 64, 8, TDibKind::PageImage, size));
    EXPECT_TRUE(MaskBit(indexed, 0, 9));
    EXPECT_FALSE(MaskBit(indexed, 1, 9));
    // 7 bits is refused as early as the size query.
    EXPECT_FALSE(ConvertDIBFormat(png, nullptr, 64, 64, 7, TDibKind::PageImage, size));
}

TEST(IconKernel, ReadsBitmapFilesBottomUpAndTopDown)
{
    // Only pixel (0, 0) is red, so the check would notice if the rows came back in the wrong
    // order.
    TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
    bitmap.SetPixel(0, 0, {255, 0, 0, 255});
    TBytes bmp = EncodeBmpFile(bitmap);
    std::uint32_t size = 0;
    ASSERT_TRUE(ReadBitmapFromStream(bmp, nullptr, size));
    TBytes dib(size);
    ASSERT_TRUE(ReadBitmapFromStream(bmp, dib.data(), size));
    // Reading a BMP file gives the same packed DIB as encoding the bitmap directly.
    EXPECT_EQ(dib, EncodePackedDib(bitmap));

    // The same picture stored top-down (negative height) gives the same packed DIB.
    TBytes topDown(bmp.begin(), bmp.begin() + 54);
    // Bytes 22 to 25 hold the header's height, little-endian; FE FF FF FF is -2, which marks a
    // top-down image.
    topDown[22] = 0xFE;
    topDown[23] = topDown[24] = topDown[25] = 0xFF;
    // The rows are appended top row first, each with the bitmap's padded stride.
    for (int y = 0; y < 2; ++y)
        topDown.insert(topDown.end(), bitmap.Row(y), bitmap.Row(y) + bitmap.Stride());
    ASSERT_TRUE(ReadBitmapFromStream(topDown, nullptr, size));
    TBytes fromTopDown(size);
    ASSERT_TRUE(ReadBitmapFromStream(topDown, fromTopDown.data(), size));
    EXPECT_EQ(fromTopDown, dib);

    TBytes cut(bmp.begin(), bmp.end() - 1);
    // Dropping one byte from the file makes it unreadable, and the reason is given as damage.
    EXPECT_FALSE(ReadBitmapFromStream(cut, nullptr, size));
    EXPECT_STREQ(GetLastErrorMessage(), "The bitmap is damaged.");
}
