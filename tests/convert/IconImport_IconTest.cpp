/*
 * Checks the reader of icon and cursor files. A helper runs one TIconImport_Icon import and
 * gathers its result flag, page count and LastError. The tests build files from synthetic BMP and
 * PNG pages and check several cases: pages come back byte for byte, files written by icotool
 * decode alike, damaged headers all fail with one fixed message and add no icon, and refused pages
 * are skipped. Further tests cover files whose entries share bytes, which stay bounded, and a
 * shared sample corpus, which must read or fail with that same message.
 */
#include "convert/IconImport_Icon.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Starts as a failure with count -1 and no text. Import below overwrites ok and error, and hands
// count to the importer by reference.
struct TImportResult {
    bool ok = false;
    int count = -1;
    std::string error;
};

// Uses a new importer for each call, so the LastError read afterwards belongs only to this import.
TImportResult Import(TQVIconList& list, const std::filesystem::path& path)
{
    TIconImport_Icon importer;
    TImportResult result;
    result.ok = importer.Import(list, path, result.count);
    result.error = importer.LastError;
    return result;
}
}

TEST(IconImport_Icon, ReadsEveryPageOfAnIconOrCursorFile)
{
    TTempDir dir;
    // Five BMP pages at 1, 4, 8, 24 and 32 bits plus one 256 X 256 PNG page, in that order. The
    // loop at the end compares them by index.
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 1), MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8),
                              MakeBmpPage(32, 32, 24), MakeBmpPage(48, 48, 32, 0, 5), MakePngPage(256, 256)};
    // Header type 1 is an icon and 2 a cursor. The cursor's name has an upper-case extension, and
    // the icon's name must still come out without it.
    for (std::uint16_t type : {1, 2}) {
        std::string name = type == 1 ? "Globe.ico" : "Arrow.CUR";
        WriteFileBytes(dir / name, MakeIconFile(pages, type));
        TQVIconList list;
        TImportResult result = Import(list, dir / name);
        ASSERT_TRUE(result.ok) << result.error;
        // One file makes one icon, whatever its page count.
        EXPECT_EQ(result.count, 1);
        ASSERT_EQ(list.Count(), 1);
        const TQVIcon& icon = *list.Items(0);
        EXPECT_EQ(icon.Name(), type == 1 ? "Globe" : "Arrow");
        ASSERT_EQ(icon.ImageCount(), int(pages.size()));
        for (int i = 0; i < icon.ImageCount(); ++i)
            EXPECT_EQ(TBytes(icon.ImageBits(i), icon.ImageBits(i) + icon.ImageSize(i)), pages[std::size_t(i)]);
        // An import counts as a change to the list.
        EXPECT_TRUE(list.IsModified());
    }
}

TEST(IconImport_Icon, WritingBackKeepsEveryPageByteForByte)
{
    TTempDir dir;
    TBytes file = MakeIconFile({MakeBmpPage(16, 16, 1), MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8),
                                MakeBmpPage(24, 24, 24), MakeBmpPage(48, 48, 32), MakePngPage(256, 256)});
    WriteFileBytes(dir / "in.ico", file);
    TQVIconList list;
    ASSERT_TRUE(Import(list, dir / "in.ico").ok);
    // The page set is saved to a new file and read again. SameImages then compares the two icons,
    // not the two files.
    ASSERT_TRUE(list.Items(0)->SaveToIconFile(dir / "out.ico", false, 0, 0));
    TQVIconList again;
    ASSERT_TRUE(Import(again, dir / "out.ico").ok);
    EXPECT_TRUE(again.Items(0)->SameImages(*list.Items(0)));
}

TEST(IconImport_Icon, FilesOfAnotherWriterReadDrawAndWriteBack)
{
    // A shell lookup for icotool; without it the test is skipped rather than failed.
    if (std::system("command -v icotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "icotool (icoutils) is not installed";
    TTempDir dir;
    WriteFileBytes(dir / "checker.png", MakePngPage(32, 32, true));
    std::string png = "'" + (dir / "checker.png").string() + "'";
    std::string command = "icotool -c -o '" + (dir / "icotool.ico").string() + "'";
    // Five BMP pages of the same checker picture at each depth, then -r adds the PNG as it is.
    // That gives six pages, the last a 32-bit PNG, as bits[] below expects.
    for (int bits : {1, 4, 8, 24, 32})
        command += " -b " + std::to_string(bits) + " " + png;
    command += " -r " + png;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    TQVIconList list;
    TImportResult result = Import(list, dir / "icotool.ico");
    ASSERT_TRUE(result.ok) << result.error;
    const TQVIcon& icon = *list.Items(0);
    ASSERT_EQ(icon.ImageCount(), 6);
    const int bits[] = {1, 4, 8, 24, 32, 32};
    for (int i = 0; i < 6; ++i) {
        const TIconPage& page = icon.Resource().Pages[std::size_t(i)];
        EXPECT_EQ(page.BitCount, bits[i]);
        EXPECT_EQ(page.Png, i == 5);
        TIconResource single; // so that this very page is drawn
        ASSERT_TRUE(AddImageToIconResource(single, page.Bits, page.Size));
        int width = 32, height = 32, bitCount = 0;
        // width, height and bitCount go in by reference. With a one-page resource, the page drawn
        // is the one under test.
        auto picture = MakeIconFromResourceEx(single, width, height, bitCount);
        ASSERT_TRUE(picture) << i;
        // Every depth must decode to the same three sample pixels: one transparent, one black, one
        // white.
        EXPECT_EQ(picture->Color.Pixel(0, 7).A, 0) << "page " << i;
        EXPECT_EQ(picture->Color.Pixel(2, 0), (TRgba{0, 0, 0, 255})) << "page " << i;
        EXPECT_EQ(picture->Color.Pixel(5, 0), (TRgba{255, 255, 255, 255})) << "page " << i;
    }
    ASSERT_TRUE(list.Items(0)->SaveToIconFile(dir / "ours.ico", false, 0, 0));
    TQVIconList again;
    ASSERT_TRUE(Import(again, dir / "ours.ico").ok);
    EXPECT_TRUE(again.Items(0)->SameImages(icon));
}

TEST(IconImport_Icon, DamagedFilesFailWithTheIconText)
{
    TTempDir dir;
    // Offsets below follow the icon file layout. Bytes 0-1 are reserved, 2-3 hold the type and 4-5
    // the entry count. Each 16-byte directory entry then holds the page size at 14-17 and its
    // offset at 18-21 of the entry, so the first entry's size is at 14-17 of the file and its
    // offset at 18-21.
    TBytes good = MakeIconFile({MakeBmpPage(16, 16, 4)});
    auto with = [&](std::size_t at, std::uint8_t value) {
        TBytes b = good;
        b[at] = value;
        return b;
    };
    // The directory cut at 20 bytes keeps only 14 of the entry's 16 bytes. Writing 0x7F or 0xFF
    // into a top byte pushes the offset or size far past the file's end.
    const std::pair<const char*, TBytes> cases[] = {
        {"empty", {}},
        {"short header", {0, 0, 1}},
        {"reserved not zero", with(0, 1)},
        {"type 3", with(2, 3)},
        {"no entries", with(4, 0)},
        {"directory cut", TBytes(good.begin(), good.begin() + 20)},
        {"offset beyond the end", with(21, 0x7F)},
        {"size beyond the end", with(17, 0x10)},
        {"size near 4 GB", with(17, 0xFF)},
        {"page cut", TBytes(good.begin(), good.end() - 1)},
    };
    // Each case must fail with the same fixed text and leave the list empty.
    for (const auto& [label, bytes] : cases) {
        WriteFileBytes(dir / "bad.ico", bytes);
        TQVIconList list;
        TImportResult result = Import(list, dir / "bad.ico");
        EXPECT_FALSE(result.ok) << label;
        EXPECT_EQ(result.error, "This file is not icon file.") << label;
        EXPECT_EQ(list.Count(), 0) << label;
    }
}

TEST(IconImport_Icon, RefusedPagesAreSkippedAndAnEmptyIconIsDropped)
{
    TTempDir dir;
    TBytes bad = MakeBmpPage(16, 16, 4);
    // The changed byte makes this page one the importer refuses. The mixed file keeps only the 32
    // X 32 page.
    bad[14] = 5;
    WriteFileBytes(dir / "mixed.ico", MakeIconFile({bad, MakeBmpPage(32, 32, 8)}));
    WriteFileBytes(dir / "none.ico", MakeIconFile({bad}));
    TQVIconList list;
    TImportResult mixed = Import(list, dir / "mixed.ico");
    ASSERT_TRUE(mixed.ok);
    EXPECT_EQ(list.Items(0)->ImageCount(), 1);
    // A file whose only page is refused still reports success, with count 0. It adds no icon, so
    // the list keeps just the icon from the mixed file.
    TImportResult none = Import(list, dir / "none.ico");
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST(IconImport_Icon, EntriesSharingBytesCannotBlowAFileUp)
{
    // 2,000 entries all pointing at one page of 160 KB would make 320 MB of pages.
    TBytes page = MakeBmpPage(200, 200, 32);
    TBytes file = MakeIconFile({page});
    // Copies the single 16-byte directory entry from the one-page file.
    TBytes entry(file.begin() + 6, file.begin() + 22);
    const std::uint16_t count = 2000;
    // Header: reserved 0, type 1, then the count 2000 little-endian.
    TBytes many{0, 0, 1, 0, std::uint8_t(count), std::uint8_t(count >> 8)};
    // The page starts after the header and all entries: 6 + 16 * 2000 = 32006.
    std::uint32_t offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        TBytes copy = entry;
        for (int k = 0; k < 4; ++k)
            copy[12 + std::size_t(k)] = std::uint8_t(offset >> (8 * k));
        many.insert(many.end(), copy.begin(), copy.end());
    }
    many.insert(many.end(), page.begin(), page.end());
    TQVIcon icon;
    // Reads the bytes directly into an icon, without a file or an icon list.
    TIconImport_Icon::ReadPages(many, icon);
    EXPECT_GT(icon.ImageCount(), 0);
    // The kept pages may total at most 16 times the file size plus 64 MiB. For this file of
    // roughly 200 KB that is near 67 MB, far below the 320 MB of keeping every entry.
    EXPECT_LT(std::uint64_t(icon.ImageCount()) * page.size(), 16 * many.size() + (std::uint64_t(64) << 20) + 1);
}

TEST(IconImport_Icon, MissingFileFailsWithTheSystemReason)
{
    TQVIconList list;
    TImportResult result = Import(list, "/nonexistent/x.ico");
    EXPECT_FALSE(result.ok);
    // The message must carry the operating system's reason for the failed open, not the fixed icon
    // text.
    EXPECT_NE(result.error.find("No such file"), std::string::npos) << result.error;
}

TEST(IconImport_Icon, RealFilesReadOrFailCleanly)
{
    std::filesystem::path corpus = CorpusDir();
    // CorpusDir returns an empty path when no sample folder is set up, and the test is skipped.
    if (corpus.empty())
        GTEST_SKIP() << "no shared sample files";
    struct Expected {
        const char* file;
        int pages; // -1: fails
        int largestWidth;
    };
    // decompression_bomb.ico reads successfully with no pages. no_cursors.cur is the one expected
    // to fail.
    const Expected expected[] = {
        {"pillow/main/pillow.ico", 5, 256},        {"pillow/main/python.ico", 3, 48},
        {"pillow/main/hopper_256x256.ico", 1, 256}, {"pillow/main/deerstalker.cur", 1, 32},
        {"pillow/main/decompression_bomb.ico", 0, 0}, {"pillow/main/no_cursors.cur", -1, 0},
        {"pillow/pr-5eb3e535/cur/aero_arrow.cur", 5, 128},
    };
    for (const Expected& e : expected) {
        TQVIconList list;
        TImportResult result = Import(list, corpus / e.file);
        if (e.pages < 0) {
            EXPECT_FALSE(result.ok) << e.file;
            EXPECT_EQ(result.error, "This file is not icon file.") << e.file;
            continue;
        }
        ASSERT_TRUE(result.ok) << e.file << ": " << result.error;
        // An icon is added to the list only when at least one page was read.
        ASSERT_EQ(list.Count(), e.pages ? 1 : 0) << e.file;
        if (!e.pages)
            continue;
        const TQVIcon& icon = *list.Items(0);
        EXPECT_EQ(icon.ImageCount(), e.pages) << e.file;
        int largest = 0;
        for (const TIconPage& page : icon.Resource().Pages)
            largest = std::max(largest, page.Width);
        EXPECT_EQ(largest, e.largestWidth) << e.file;
        // Every page draws.
        for (int i = 0; i < icon.ImageCount(); ++i) {
            const TIconPage& page = icon.Resource().Pages[std::size_t(i)];
            int width = page.Width, height = page.Height, bits = page.BitCount;
            // Asks the whole resource for each page's own size and depth, so every page is drawn
            // once.
            EXPECT_TRUE(MakeIconFromResourceEx(icon.Resource(), width, height, bits)) << e.file << " page " << i;
        }
    }
    // Every icon and cursor file of the samples reads or fails with the text, without a crash.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        std::string extension = entry.path().extension().string();
        // Only .ico and .cur files are read, with the extension compared case-sensitively. Other
        // files in the corpus are ignored.
        if (extension != ".ico" && extension != ".cur")
            continue;
        TQVIconList list;
        TImportResult result = Import(list, entry.path());
        // Files that read are not checked further; a failure must use the fixed text.
        if (!result.ok) {
            EXPECT_EQ(result.error, "This file is not icon file.") << entry.path();
        }
    }
}
