/*
 * Tests the helpers behind a list of icon files. A file name is matched against a pattern string
 * such as "*.ico;*.cur;" by its whole extension, regardless of letter case. Filter indexes give
 * pattern strings from an initialized TIconIO. A scan lists the regular files of one folder in
 * name order and asks a stop check before each entry. Each row shows an icon count, and columns
 * are compared as text or as numbers.
 */
#include "tools/IconFileList.h"

#include "convert/IconIO.h"
#include "library/QVIcl.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(IconFileList, AFileMatchesByItsWholeExtension)
{
    // Each pattern ends in ";", the last one too.
    const std::string patterns = "*.ico;*.cur;*.ani;";
    const std::pair<const char*, bool> cases[] = {
        {"a.ico", true},  {"A.ICO", true},      {"b.ani", true}, {"a.icon", false}, {"a.ic", false},
        {"a.co", false},  {"a.ico.bak", false}, {"ico", false},  {"a.", false},     {".ico", false},
    };
    for (auto [name, listed] : cases)
        EXPECT_EQ(MatchesPatterns(name, patterns), listed) << name;
}

TEST(IconFileList, FiltersGiveTheirExtensionsInLowerCase)
{
    TTempDir dir;
    TIconIO io;
    // Gives TIconIO a settings file inside the temporary folder, so the filters are asked of a
    // set-up object.
    io.Initialize(dir / "VexilonPro.ini");
    EXPECT_EQ(IconFilePatterns(1, io), "*.ico;*.cur;*.ani;");
    EXPECT_EQ(IconFilePatterns(2, io), "*.icl;");
    EXPECT_EQ(IconFilePatterns(3, io), "*.dll;*.exe;*.cpl;*.ocx;");
    // An index past the known filters gives an empty pattern string.
    EXPECT_EQ(IconFilePatterns(5, io), "");
    // All files: every importer's extensions; image files: the pictures' alone.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"x.ico", true, false}, {"x.ilb", true, false}, {"x.png", true, true}, {"x.jpeg", true, true}};
    for (auto [name, inAll, inPictures] : cases) {
        EXPECT_EQ(MatchesPatterns(name, IconFilePatterns(0, io)), inAll) << name;
        EXPECT_EQ(MatchesPatterns(name, IconFilePatterns(4, io)), inPictures) << name;
    }
}

TEST(IconFileList, AScanListsTheFolderOwnFilesByName)
{
    TTempDir dir;
    // A folder whose name looks like an icon file is not listed, and neither is the file inside
    // it, since the scan does not go down.
    std::filesystem::create_directories(dir / "sub.ico");
    for (const char* name : {"b.ico", "A.cur", "c.icon", "sub.ico/inner.ico"})
        WriteFileBytes(dir / name, MakeIconFile({MakeBmpPage(16, 16, 4)}));
    std::filesystem::create_symlink(dir / "b.ico", dir / "link.ico");
    ASSERT_EQ(mkfifo((dir / "pipe.ico").c_str(), 0600), 0);
    std::vector<std::string> found;
    auto collect = [&found](const std::filesystem::path& file) { found.push_back(file.filename().string()); };
    ScanIconFiles(dir.Path(), "*.ico;*.cur;", [] { return false; }, collect);
    // The link to a regular file is listed; the named pipe and c.icon are not.
    EXPECT_EQ(found, (std::vector<std::string>{"A.cur", "b.ico", "link.ico"}));
    // Asked before each entry: a stop after the first file ends the scan there.
    found.clear();
    ScanIconFiles(dir.Path(), "*.ico;*.cur;", [&found] { return !found.empty(); }, collect);
    EXPECT_EQ(found, (std::vector<std::string>{"A.cur"}));
    found.clear();
    // A blank pattern, a blank folder and a missing folder each list nothing and do not fail.
    ScanIconFiles(dir.Path(), " ", [] { return false; }, collect);
    ScanIconFiles(" ", "*.ico;", [] { return false; }, collect);
    ScanIconFiles(dir / "missing", "*.ico;", [] { return false; }, collect);
    EXPECT_TRUE(found.empty());
}

TEST(IconFileList, RowsShowTheIconsOfLibrariesAndOneForOtherFiles)
{
    TTempDir dir;
    TQVIconList list;
    for (int i = 0; i < 3; ++i) {
        list.Add(std::make_unique<TQVIcon>());
        list.Items(i)->AddImage(MakeBmpPage(16, 16, 4, i));
    }
    WriteFileBytes(dir / "three.icl", BuildIclFile(list, 739000));
    WriteFileBytes(dir / "one.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 4)}));
    WriteFileBytes(dir / "picture.png", MakePngPage(8, 8));
    // Only a library shows how many icons it holds: an icon file of two pages, a picture and even
    // a missing file each show 1.
    const std::pair<const char*, int> cases[] = {{"three.icl", 3}, {"one.ico", 1}, {"picture.png", 1}, {"missing.dll", 1}};
    for (auto [name, count] : cases)
        EXPECT_EQ(ShownIconCount(dir / name), count) << name;
}

TEST(IconFileList, ColumnsSortNamesWithoutCaseAndCountsAsNumbers)
{
    EXPECT_TRUE(FileColumnLess(0, "apple.ico", "Banana.ico"));
    EXPECT_FALSE(FileColumnLess(1, "Windows icon", "windows ICON"));
    // As text "10" would sort before "9"; the count column compares the numbers.
    EXPECT_TRUE(FileColumnLess(2, "9", "10"));
    EXPECT_FALSE(FileColumnLess(2, "10", "9"));
}
