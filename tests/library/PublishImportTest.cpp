/*
 * Tests importing publish packages into a program home's library folder and its library tree.
 * Packages are written with TPublishIconLibrary from entries of category, name, file name and
 * content. THome wraps a temporary home whose tree is loaded first and runs a TPublishImport with
 * callbacks that record progress and add each written file to the tree. The checks cover which
 * entries are written, in what order and under which path, how taken or unsafe names are
 * rewritten, progress texts, and what failures leave.
 */
#include "library/PublishImport.h"

#include "TestSupport.h"
#include "organise/LibraryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

namespace fs = std::filesystem;

namespace {
struct TEntry {
    std::string Category, Name, FileName;
    TBytes Content; // empty: data size 0
};

// A library's stand-in content, told apart by its seed.
TBytes Content(int seed, std::size_t size = 3000)
{
    // Bytes depend on the position and the seed, so the seeds used here give differing contents
    // and a test can tell which entry was written where.
    TBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 100) ^ static_cast<std::size_t>(seed * 31));
    return bytes;
}

fs::path MakePackage(const fs::path& file, const std::vector<TEntry>& entries, const std::string& title = "Pack")
{
    TPublishIconLibrary package(file);
    package.Title = title;
    for (const auto& entry : entries)
        package.Add({entry.Category, entry.Name, "", entry.FileName, 5}, entry.Content);
    // The save is checked non-fatally, so the path is returned even when saving failed.
    EXPECT_TRUE(package.SaveToFile()) << package.LastError;
    return file;
}

// The library folder of a home, its tree, and an import into both.
struct THome {
    TTempDir dir;
    TProgramHome home{dir.Path()};
    TLibraryTree tree{home};
    std::vector<std::pair<int, std::string>> reports;

    THome() { tree.Load(); }
    fs::path Folder() const { return home.LibraryFolder(); }

    bool Import(TPublishImport& job)
    {
        // Progress goes to reports, and each library the job writes is added to the tree under its
        // folder.
        return job.Run({[&](int percent, const std::string& text) { reports.emplace_back(percent, text); },
                        [&](const fs::path& file, const std::string& folder) { tree.AddLibraryToFolder(file, folder); }});
    }
    TPublishImport Job(const fs::path& package, std::vector<int> chosen)
    {
        return TPublishImport(package, std::move(chosen), Folder());
    }
    // The tree's libraries as "folder path|file", in tree order.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> listed;
        Walk(tree.Top(), "", listed);
        return listed;
    }
    static void Walk(const TLibNode& node, const std::string& path, std::vector<std::string>& listed)
    {
        for (const auto& child : node.Children) {
            // Top-level nodes restart the path and deeper folders append a backslash and their
            // name, giving entries such as \Cats\Big|file.
            if (child->IsLibrary())
                listed.push_back(path + "|" + child->Library->FileName.string());
            else
                Walk(*child, child->IsTopLevel() ? "" : path + "\\" + child->Name, listed);
        }
    }
};
}

TEST(PublishImportTest, UnpacksTheChosenEntriesInFileOrderUnderTheirCategories)
{
    THome home;
    TTempDir source;
    std::vector<TEntry> entries = {{"\\Cats\\Big", "Lions", "Lions.ICL", Content(1)},
                                   {"", "Zero", "zero.icl", {}},
                                   {"\\", "Birds", "birds", Content(2)},
                                   {"Dogs", "Apes", "apes.icl", Content(3)}};
    fs::path package = MakePackage(source / "pack.spl", entries);
    TPublishIconLibrary library(package);
    std::size_t headerSize = 0;
    ASSERT_TRUE(library.ReadHeader(headerSize));

    // Rows sorted by name (Apes, Birds, Lions, Zero), Lions, Apes and Zero selected.
    std::vector<int> rows = {0, 1, 2, 3};
    // By name the items sort as Apes (3), Birds (2), Lions (0) and Zero (1).
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        return ComparePublishRows(library.Item(a), library.Item(b), TPublishColumn::Name, false) < 0;
    });
    ASSERT_EQ(rows, (std::vector<int>{3, 2, 0, 1}));
    // The flags follow the rows, so Birds is unchecked; with the last argument true only checked
    // rows are kept, in row order, and with it false every row is chosen.
    std::vector<int> chosen = ChosenPublishEntries(rows, {true, false, true, true}, true);
    EXPECT_EQ(chosen, (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(ChosenPublishEntries(rows, {true, false, true, true}, false), rows);

    TPublishImport job = home.Job(package, chosen);
    // Files are written in package order, Lions before Apes, though Apes came first in the chosen
    // list; Zero has no content and writes nothing, and the category's folders are created with
    // the extension lower-cased.
    ASSERT_TRUE(home.Import(job)) << job.LastError;
    const fs::path lions = home.Folder() / "Cats" / "Big" / "Lions.icl", apes = home.Folder() / "Dogs" / "apes.icl";
    EXPECT_EQ(job.Written, (std::vector<fs::path>{lions, apes}));
    EXPECT_EQ(ReadFileBytes(lions), Content(1));
    EXPECT_EQ(ReadFileBytes(apes), Content(3));
    EXPECT_FALSE(fs::exists(home.Folder() / "zero.icl"));
    EXPECT_FALSE(fs::exists(home.Folder() / "Birds.icl"));
    EXPECT_EQ(home.Listed(), (std::vector<std::string>{"\\Cats\\Big|" + lions.string(), "\\Dogs|" + apes.string()}));
    std::vector<std::pair<int, std::string>> tail(home.reports.end() - 3, home.reports.end());
    // Lions, the first of four entries, reports 70 + 30 / 4 = 77, Apes, the last, 100, and the
    // package line closes the reports.
    EXPECT_EQ(tail, (std::vector<std::pair<int, std::string>>{{70 + 30 / 4, "Library [Lions] has already imported"},
                                                              {100, "Library [Apes] has already imported"},
                                                              {100, "Vexilon Publish Library [Pack] has already imported"}}));
}

TEST(PublishImportTest, RootCategoriesNumberedNamesAndListedLibraries)
{
    THome home;
    TTempDir source;
    fs::path package = MakePackage(source / "pack.spl", {{"", "A", "name.icl", Content(1)},
                                                         {"\\", "B", "name.icl", Content(2)},
                                                         {"\\", "C", "other.icl", Content(3)}});
    fs::create_directories(home.Folder());
    // With name.icl, name1.icl and name2.icl taken, the two entries named name.icl get the next
    // free numbers, 3 and 4.
    for (const char* taken : {"name.icl", "name1.icl", "name2.icl"})
        WriteFileBytes(home.Folder() / taken, {1});
    TPublishImport first = home.Job(package, {0, 1, 2});
    ASSERT_TRUE(home.Import(first)) << first.LastError;
    EXPECT_EQ(first.Written, (std::vector<fs::path>{home.Folder() / "name3.icl", home.Folder() / "name4.icl",
                                                    home.Folder() / "other.icl"}));
    // The same package again: the listed library comes again, numbered, as a new one.
    TPublishImport again = home.Job(package, {2});
    ASSERT_TRUE(home.Import(again)) << again.LastError;
    // other.icl now exists, so the second import writes other1.icl, and the tree lists it at the
    // top with an empty path.
    EXPECT_EQ(again.Written, (std::vector<fs::path>{home.Folder() / "other1.icl"}));
    EXPECT_EQ(ReadFileBytes(home.Folder() / "other1.icl"), Content(3));
    auto listed = home.Listed();
    EXPECT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed.back(), "|" + (home.Folder() / "other1.icl").string());
}

TEST(PublishImportTest, AHostilePackageWritesNothingOutsideTheLibraryFolder)
{
    THome home;
    TTempDir source;
    // Each case's expected path: . and .. parts are dropped from categories and file names,
    // leading slashes go, .icl is added where missing, and a name left empty, .. or only .icl
    // becomes Library with the next free number.
    struct TCase {
        std::string Category, FileName;
        fs::path Expected; // under the library folder
    } cases[] = {
        {"\\..\\..\\Evil", "evil.icl", "Evil/evil.icl"},
        {"../../x", "a.icl", "x/a.icl"},
        {"/etc", "passwd", "etc/passwd.icl"},
        {"\\A\\.\\..", "..\\..\\..\\up.icl", "A/up.icl"},
        {"\\", "/tmp/abs.icl", "abs.icl"},
        {"\\", "..", "Library.icl"},
        {"\\", "", "Library1.icl"},
        {"\\", ".icl", "Library2.icl"},
    };
    std::vector<TEntry> entries;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({cases[i].Category, "N", cases[i].FileName, Content(static_cast<int>(i))});
    fs::path package = MakePackage(source / "hostile.spl", entries);
    std::vector<int> all(std::size(cases));
    std::iota(all.begin(), all.end(), 0);
    TPublishImport job = home.Job(package, all);
    ASSERT_TRUE(home.Import(job)) << job.LastError;
    ASSERT_EQ(job.Written.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(job.Written[i], home.Folder() / cases[i].Expected) << cases[i].Category << " " << cases[i].FileName;
        EXPECT_EQ(ReadFileBytes(home.Folder() / cases[i].Expected), Content(static_cast<int>(i)));
    }
    std::size_t files = 0;
    // Counting regular files under the whole home shows nothing was written besides the expected
    // files; the source folder holds only the package.
    for (const auto& entry : fs::recursive_directory_iterator(home.dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(cases));
    EXPECT_EQ(std::distance(fs::directory_iterator(source.Path()), fs::directory_iterator()), 1);
}

namespace {
long Decoded(const TScopedTmpDir& tmp)
{
    // Counts entries of the scoped temporary folder whose names start with SPL; every failure and
    // the final success expect none.
    return std::ranges::count_if(tmp.Entries(), [](const std::string& name) { return name.starts_with("SPL"); });
}
}

TEST(PublishImportTest, FailuresGiveTheirStatusAndLeaveNoTemporaryFile)
{
    TScopedTmpDir tmp;
    TTempDir source;
    fs::path good = MakePackage(source / "good.spl", {{"\\A", "One", "one.icl", Content(1)}});
    TBytes damaged = ReadFileBytes(good);
    // Cutting 200 bytes leaves a payload shorter than its libraries.
    damaged.resize(damaged.size() - 200);
    WriteFileBytes(source / "damaged.spl", damaged);
    WriteFileText(source / "foreign.spl", "not a package at all");
    struct TCase {
        fs::path Package;
        bool FolderIsAFile;
        std::string Status, Error;
        int Percent;
    } cases[] = {
        {source / "foreign.spl", false, "This file is not Vexilon Publish Library",
         "This file is not Vexilon publish library or need high version support", 0},
        {source / "damaged.spl", false, "Decompress file failed",
         "The publish library payload is shorter than its libraries", 0},
        {good, true, "Import libraries failed", "", 70},
    };
    for (const auto& c : cases) {
        THome home;
        // A file standing where the library folder goes makes folder creation fail, which the job
        // reports at 70 percent.
        if (c.FolderIsAFile)
            WriteFileText(home.Folder(), "a file where the folder should be");
        TPublishImport job = home.Job(c.Package, {0});
        EXPECT_FALSE(home.Import(job));
        EXPECT_EQ(job.StatusText, c.Status);
        EXPECT_EQ(job.Percent, c.Percent);
        // An empty Error in a case means the folder-creation message built from that home's path.
        EXPECT_EQ(job.LastError, c.Error.empty() ? "Create folder " + home.Folder().string() + " failed" : c.Error);
        EXPECT_EQ(Decoded(tmp), 0) << c.Status;
    }
    THome home;
    TPublishImport job = home.Job(good, {0});
    // A successful import also leaves no SPL entry behind.
    EXPECT_TRUE(home.Import(job));
    EXPECT_EQ(Decoded(tmp), 0);
}
