/*
 * Checks how the icon exporter names files, creates folders and writes ICO files.
 * MakeExportFileName builds a file name from the icon name, the page size and the page depth. It
 * strips characters that cannot be used in a name, falls back to the prefix plus a number when
 * nothing usable is left, and adds _1 when the name is already taken. TIconExport_Icon::Export
 * writes the selected icons in selection order, either with all their pages or as one page at a
 * requested size, and stops at the first failure. Every icon is built in memory from generated
 * bitmap pages.
 */
#include "convert/IconExport_Icon.h"
#include "icon/PageImage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Adds the raw page bytes in the order given, then sets the name; an empty page list gives an icon
// with no images, which the last test uses to force a failure.
std::unique_ptr<TQVIcon> MakeIcon(const std::string& name, const std::vector<TBytes>& pages)
{
    auto icon = std::make_unique<TQVIcon>();
    for (const TBytes& page : pages)
        icon->AddImage(page);
    icon->SetName(name);
    return icon;
}
}

TEST(IconExport, FileNamesFollowTheIconNameAndAvoidTakenNames)
{
    TTempDir dir;
    auto globe = MakeIcon("Globe", {MakeBmpPage(32, 32, 8)});
    // The arguments are icon, folder, prefix, page index, number and extension; for the 8-bit page
    // the name is name_width_height_256, and the bare extension BMP gets its dot added.
    auto first = MakeExportFileName(*globe, dir.Path(), "icon", 0, 1, "BMP");
    EXPECT_EQ(first.filename(), "Globe_32_32_256.BMP");
    // Once a file with that name exists, the same call picks the _1 suffix instead of overwriting
    // it.
    WriteFileBytes(first, {1});
    EXPECT_EQ(MakeExportFileName(*globe, dir.Path(), "icon", 0, 1, "BMP").filename(), "Globe_32_32_256_1.BMP");

    // The test expects the unusable characters, the spaces and the escaped bytes to be dropped;
    // when nothing is left, the prefix and number give lib7, and the leading dot of .ico is not
    // doubled.
    const std::pair<std::string, std::string> names[] = {
        {"a:b*c", "abc.ico"},
        {"\"Tom's\" <icon>|?", "Tomsicon.ico"},
        {"  ", "lib7.ico"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf.ico"},
        {"\xE2\x82\xAC", "lib7.ico"},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(MakeExportFileName(*MakeIcon(name, {}), dir.Path(), "lib", -1, 7, ".ico").filename(), expected)
            << name;
    // Depth labels per bit count: 1 gives Mono, 4 gives 16, 16 and 24 add b, 32 gives XP, and 8
    // gives 256 as checked above.
    const std::pair<int, std::string> depths[] = {{1, "Mono"}, {4, "16"}, {16, "16b"}, {24, "24b"}, {32, "XP"}};
    for (const auto& [bits, depth] : depths)
        EXPECT_EQ(MakeExportFileName(*MakeIcon("x", {MakeBmpPage(16, 16, bits)}), dir.Path(), "", 0, 1, "png").filename(),
                  "x_16_16_" + depth + ".png");
    // A page index beyond the pages names the whole icon.
    EXPECT_EQ(MakeExportFileName(*globe, dir.Path(), "", 1, 1, "ico").filename(), "Globe.ico");
}

TEST(IconExport, MissingFoldersAreCreated)
{
    TTempDir dir;
    auto icon = MakeIcon("Deep", {MakeBmpPage(16, 16, 4)});
    // Page index -1 names the whole icon, and the missing folders a, b and c are made on the way.
    auto path = MakeExportFileName(*icon, dir / "a/b/c", "", -1, 1, "ico");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_EQ(path, dir / "a/b/c/Deep.ico");
    EXPECT_TRUE(ForceFolders(dir / "x/y"));
    WriteFileBytes(dir / "file", {1});
    // ForceFolders fails when one of the path's components is an existing regular file.
    EXPECT_FALSE(ForceFolders(dir / "file/below"));
}

TEST(IconExport, IconFilesWholeOrAtOneSize)
{
    TTempDir dir;
    TQVIconList list;
    list.Add(MakeIcon("Globe", {MakeBmpPage(32, 32, 4), MakeBmpPage(32, 32, 8)}));
    list.Add(MakeIcon("", {MakeBmpPage(32, 32, 8, 3)}));
    TIconExport_Icon exporter;
    int count = 0;
    const int selection[] = {1, 0};
    // Selection {1, 0} exports the unnamed icon first, as pre1.ico; the one-size flag scales every
    // icon to a single 48 x 48 page.
    ASSERT_TRUE(exporter.Export(list, selection, true, 48, 48, dir.Path(), "pre", count)) << exporter.LastError;
    EXPECT_EQ(count, 2);
    for (const char* name : {"pre1.ico", "Globe.ico"}) {
        TBytes file = ReadFileBytes(dir / name);
        ASSERT_GT(file.size(), 22u) << name;
        // In an ICO header, byte 4 is the low byte of the image count; the first image follows the
        // 6-byte header and one 16-byte directory entry, at offset 22.
        EXPECT_EQ(file[4], 1) << name;
        TPageFormat format = ReadPageFormat(TBytes(file.begin() + 22, file.end()));
        EXPECT_EQ(format.Width, 48) << name;
        EXPECT_EQ(format.Height, 48) << name;
    }
    ASSERT_TRUE(exporter.Export(list, selection, false, 0, 0, dir.Path(), "pre", count));
    // An all-pages export keeps both of Globe's pages, and because Globe.ico already exists it
    // writes Globe_1.ico.
    EXPECT_EQ(ReadFileBytes(dir / "Globe_1.ico")[4], 2);

    // A failure stops the export and keeps what was written before it.
    TQVIconList withEmpty;
    withEmpty.Add(MakeIcon("Good", {MakeBmpPage(16, 16, 4)}));
    withEmpty.Add(MakeIcon("Empty", {}));
    const int both[] = {0, 1};
    // Good.ico is written before the empty icon fails, so count stays 1 and that file remains.
    EXPECT_FALSE(exporter.Export(withEmpty, both, false, 0, 0, dir / "partial", "", count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(exporter.LastError, "The icon has no images.");
    EXPECT_TRUE(std::filesystem::exists(dir / "partial/Good.ico"));
}
