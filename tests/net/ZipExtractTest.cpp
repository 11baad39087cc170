/*
 * Tests ExtractZip and EmptyFolder. ExtractZip unpacks an archive into a folder under limits on
 * entry count and unpacked size, and reports failures as EVexilonError. EmptyFolder clears a cache
 * folder or creates it. ExtractError turns the thrown message into a return value that is empty on
 * success, so cases compare plain texts. The archives are built in memory by MakeZip, which can
 * also mark entries as symbolic links.
 */
#include "net/ZipExtract.h"

#include "TestSupport.h"
#include "common/Error.h"
#include "net/LocalServers.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries,
              const std::vector<std::string>& links = {})
{
    std::string bytes = MakeZip(entries, links);
    WriteFileBytes(file, TBytes(bytes.begin(), bytes.end()));
}

// Returns the error text, or an empty string when extraction finished. Exceptions of other types
// pass through to the test.
std::string ExtractError(const fs::path& archive, const fs::path& folder, const TZipLimits& limits = {})
{
    try {
        ExtractZip(archive, folder, limits);
    } catch (const EVexilonError& error) {
        return error.what();
    }
    return {};
}

TEST(ZipExtract, UnpacksFilesAndFolders)
{
    TTempDir dir;
    // img/ is a folder entry, and img/p.png then lands inside it.
    WriteZip(dir / "a.zip", {{"site.sp", "| a | b"}, {"img/", ""}, {"img/p.png", "png"}});
    ASSERT_EQ(ExtractError(dir / "a.zip", dir / "cache"), "");
    EXPECT_EQ(ReadFileText(dir / "cache" / "site.sp"), "| a | b");
    EXPECT_EQ(ReadFileText(dir / "cache" / "img" / "p.png"), "png");
}

TEST(ZipExtract, NoEntryLandsOutsideTheFolder)
{
    TTempDir dir;
    std::string absolute = (dir / "absolute.txt").string();
    // Each case pairs a harmless entry with one that reaches outside cache: parent steps, parent
    // steps after a folder, an absolute path, a backslash separator, or a symbolic link whose
    // target climbs out.
    struct TCase {
        std::string name;
        bool link;
    } cases[] = {{"../parent.txt", false},       {"ok/../../parent.txt", false}, {absolute, false},
                 {"..\\parent.txt", false},      {"ok/link", true}};
    for (const TCase& c : cases) {
        // cache is created fresh for each case and removed afterwards, so a leftover from one case
        // cannot make another pass.
        fs::create_directories(dir / "cache");
        WriteZip(dir / "evil.zip", {{"good.txt", "fine"}, {c.name, "../../../../../etc/passwd"}},
                 c.link ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        EXPECT_NE(ExtractError(dir / "evil.zip", dir / "cache"), "") << c.name;
        EXPECT_FALSE(fs::exists(dir / "parent.txt")) << c.name;
        EXPECT_FALSE(fs::exists(absolute)) << c.name;
        EXPECT_FALSE(fs::exists(dir / "cache" / "good.txt")) << c.name << ": names are checked before writing";
        EXPECT_FALSE(fs::is_symlink(dir / "cache" / "ok" / "link")) << c.name;
        fs::remove_all(dir / "cache");
    }
}

TEST(ZipExtract, EntryCountAndUnpackedSizeAreBounded)
{
    TTempDir dir;
    WriteZip(dir / "many.zip", {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    // Limits are {entry count, unpacked bytes}. 3 entries exceed a limit of 2 and fit a limit of
    // 3.
    EXPECT_EQ(ExtractError(dir / "many.zip", dir / "c1", {2, 100}), "The archive holds more entries than allowed.");
    EXPECT_EQ(ExtractError(dir / "many.zip", dir / "c2", {3, 100}), "");
    WriteZip(dir / "big.zip", {{"small", std::string(600, 'z')}, {"large", std::string(600000, 'z')}});
    // 600 + 600000 = 600600 bytes is over 500000. The same archive fits a limit of exactly 600600,
    // so the limit is inclusive.
    EXPECT_EQ(ExtractError(dir / "big.zip", dir / "c3", {10, 500000}), "The archive unpacks to more than allowed.");
    // The entry that crosses the limit is not written.
    EXPECT_FALSE(fs::exists(dir / "c3" / "large"));
    EXPECT_EQ(ExtractError(dir / "big.zip", dir / "c4", {10, 600600}), "");
}

TEST(ZipExtract, NotAnArchiveSaysSo)
{
    TTempDir dir;
    WriteFileText(dir / "x.zip", "not a zip archive at all");
    // The message names the archive by its file name.
    EXPECT_NE(ExtractError(dir / "x.zip", dir / "c").find("Cannot open archive \"x.zip\""), std::string::npos);
}

TEST(ZipExtract, EmptyingTheFolderLeavesWhatLinksPointAt)
{
    TTempDir dir;
    WriteFileText(dir / "cache" / "old" / "file", "old");
    WriteFileText(dir / "cache" / "top", "old");
    WriteFileText(dir / "outside" / "keep", "keep");
    // A folder link inside cache points at outside.
    fs::create_directory_symlink(dir / "outside", dir / "cache" / "link");
    // The link itself is removed, but the folder it points at is left as it was.
    EmptyFolder(dir / "cache");
    EXPECT_TRUE(fs::is_empty(dir / "cache"));
    EXPECT_EQ(ReadFileText(dir / "outside" / "keep"), "keep");
    // A folder that does not exist yet is created.
    EmptyFolder(dir / "new");
    EXPECT_TRUE(fs::is_directory(dir / "new"));
}
}
