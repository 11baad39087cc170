/*
 * Tests a walk that looks for icon library files, named .icl in any letter case, under a typed
 * folder and adds each one not yet listed to a folder of the library tree through hooks. TFakeTree
 * holds the listed paths in a set and records each add, each folder entered and the added count
 * reported after each library. Its Search runs a TLibrarySearch with those hooks. The tests cover
 * sub-folders, a second search over files already listed, links, unreadable folders, a stop
 * request and input with nothing to read.
 */
#include "tools/LibrarySearch.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace fs = std::filesystem;

namespace {
// Stands in for the library tree: what it lists, and what the search added where.
struct TFakeTree {
    // Paths are compared exactly, so a path that differs only in letter case is another file.
    std::set<fs::path> listed;
    std::vector<std::pair<fs::path, std::string>> added;
    std::vector<fs::path> folders;
    std::vector<int> reportedAdds; // the added count reported after each library
    std::function<void(TLibrarySearch&)> onAdd; // run after each add

    TLibrarySearchCounts Search(const std::string& folder, bool includeSubfolders = true,
                                const std::string& folderPath = "\\Found")
    {
        // Set after the search is built but before Run, so AddToFolder, called only while Run
        // goes, can hand onAdd the running search.
        TLibrarySearch* running = nullptr;
        TLibraryTreeHooks hooks;
        hooks.IsListed = [this](const fs::path& file) { return listed.count(file) > 0; };
        hooks.AddToFolder = [this, &running](const fs::path& file, const std::string& path) {
            // Listing the file on each add is what makes a second Search over the same tree find
            // it already listed.
            listed.insert(file);
            added.emplace_back(file, path);
            if (onAdd)
                onAdd(*running);
        };
        TLibrarySearchProgress progress;
        progress.FolderEntered = [this](const fs::path& entered) { folders.push_back(entered); };
        // Called after each library; keeps only the added count as it stood then.
        progress.CountsChanged = [this](const TLibrarySearchCounts& counts) { reportedAdds.push_back(counts.Added); };
        TLibrarySearch search(folder, includeSubfolders, folderPath, hooks, progress);
        running = &search;
        return search.Run();
    }
    // Only the files, in the order they were added.
    std::vector<fs::path> AddedFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& [file, path] : added)
            files.push_back(file);
        return files;
    }
};

void Touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    // An empty file is enough: libraries are found by name and their contents are not read.
    WriteFileBytes(file, {});
}
}

TEST(LibrarySearch, FindsLibrariesWhateverTheLetterCaseOfTheirExtension)
{
    TTempDir dir;
    const fs::path root = dir.Path();
    for (const char* name : {"b.icl", "a.ICL", "notes.txt", "c.ico", "d.icl.bak", "sub/d.Icl", "sub/deeper/e.icl",
                             "folder.icl/f.icl"})
        Touch(root / name);
    struct TCase {
        bool includeSubfolders;
        std::vector<fs::path> libraries;
        std::vector<fs::path> folders;
        int files;
    };
    const TCase cases[] = {
        {false, {root / "a.ICL", root / "b.icl"}, {root / ""}, 5},
        {true,
         {root / "a.ICL", root / "b.icl", root / "folder.icl/f.icl", root / "sub/d.Icl", root / "sub/deeper/e.icl"},
         {root / "", root / "folder.icl/", root / "sub/", root / "sub/deeper/"},
         8},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.includeSubfolders);
        TFakeTree tree;
        // Blanks around the typed folder do not count.
        TLibrarySearchCounts counts = tree.Search("  " + root.string() + " ", test.includeSubfolders);
        EXPECT_EQ(tree.AddedFiles(), test.libraries);
        for (const auto& [file, path] : tree.added)
            EXPECT_EQ(path, "\\Found");
        EXPECT_EQ(tree.folders, test.folders);
        EXPECT_EQ(counts.Folders, int(test.folders.size()));
        EXPECT_EQ(counts.Files, test.files);
        EXPECT_EQ(counts.Found, int(test.libraries.size()));
        EXPECT_EQ(counts.Added, int(test.libraries.size()));
        EXPECT_EQ(counts.AlreadyListed, 0);
        // One report per library found, the last one equal to the final added count.
        EXPECT_EQ(tree.reportedAdds.size(), test.libraries.size());
        EXPECT_EQ(tree.reportedAdds.back(), counts.Added);
    }
}

TEST(LibrarySearch, ASecondSearchAddsNoneAndSaysSo)
{
    TTempDir dir;
    Touch(dir / "a.ICL");
    Touch(dir / "b.icl");
    TFakeTree tree;
    // Listed as B.icl, which differs from b.icl, so b.icl is still added on a file system that
    // tells case apart.
    tree.listed.insert(dir / "B.icl"); // another file: paths differ in letter case
    TLibrarySearchCounts first = tree.Search(dir.Path().string(), true, "\\Icons-Found");
    EXPECT_EQ(tree.AddedFiles(), (std::vector<fs::path>{dir / "a.ICL", dir / "b.icl"}));
    EXPECT_EQ(tree.added.front().second, "\\Icons-Found");
    EXPECT_EQ(LibrarySearchSummary(first), "Find 2 icon libraries, 0 libraries already in folder, add 2 libraries");

    // The default folder path is used this time; both files are found but both are already listed.
    TLibrarySearchCounts second = tree.Search(dir.Path().string());
    EXPECT_EQ(tree.added.size(), 2u);
    EXPECT_EQ(second.Found, 2);
    EXPECT_EQ(second.AlreadyListed, 2);
    EXPECT_EQ(second.Added, 0);
    EXPECT_EQ(LibrarySearchSummary(second), "Find 2 icon libraries, 2 libraries already in folder, add 0 libraries");
}

TEST(LibrarySearch, ReadsEveryFolderOnceWhateverLinksLeadToIt)
{
    TTempDir dir, outside;
    const fs::path root = dir / "root";
    Touch(root / "x/lib.icl");
    Touch(outside / "out.icl");
    fs::create_directory_symlink("..", root / "x/up");     // a loop back to the top
    fs::create_directory_symlink(".", root / "x/self");    // a loop onto itself
    // y leads into x, which is entered once as x/; dead.icl leads nowhere and is not counted as a
    // file.
    fs::create_directory_symlink(root / "x", root / "y");  // into a folder read before
    fs::create_directory_symlink(outside.Path(), root / "z"); // out of the tree: passed over
    fs::create_symlink(root / "gone", root / "dead.icl");  // leads nowhere
    TFakeTree tree;
    TLibrarySearchCounts counts = tree.Search(root.string());
    EXPECT_EQ(tree.AddedFiles(), (std::vector<fs::path>{root / "x/lib.icl"}));
    // Only the top and x are entered, since none of the links leads to a folder that is read
    // again.
    EXPECT_EQ(tree.folders, (std::vector<fs::path>{root / "", root / "x/"}));
    EXPECT_EQ(counts.Folders, 2);
    EXPECT_EQ(counts.Files, 1);
}

TEST(LibrarySearch, PassesOverFoldersItCannotRead)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a folder of mode 000 all the same";
    TTempDir dir;
    Touch(dir / "a.icl");
    Touch(dir / "locked/hidden.icl");
    Touch(dir / "z.icl");
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
    TFakeTree tree;
    TLibrarySearchCounts counts = tree.Search(dir.Path().string());
    chmod((dir / "locked").c_str(), 0700); // so that the folder can go
    EXPECT_EQ(tree.AddedFiles(), (std::vector<fs::path>{dir / "a.icl", dir / "z.icl"}));
    // Unlike the icon batch, the locked folder is not counted here.
    EXPECT_EQ(counts.Folders, 1);
    EXPECT_EQ(LibrarySearchSummary(counts), "Find 2 icon libraries, 0 libraries already in folder, add 2 libraries");
}

TEST(LibrarySearch, StopEndsTheWalkAfterTheCurrentEntry)
{
    TTempDir dir;
    for (const char* name : {"a/1.icl", "a/2.icl", "b/3.icl", "c.icl"})
        Touch(dir / name);
    {
        TFakeTree tree;
        // A stop on the first add ends the walk: a/2.icl, b and c.icl are never reached.
        tree.onAdd = [](TLibrarySearch& search) { search.RequestStop(); };
        TLibrarySearchCounts counts = tree.Search(dir.Path().string());
        EXPECT_EQ(tree.AddedFiles(), std::vector<fs::path>{dir / "a/1.icl"});
        EXPECT_EQ(tree.folders, (std::vector<fs::path>{dir / "", dir / "a/"}));
        EXPECT_EQ(LibrarySearchSummary(counts), "Find 1 icon libraries, 0 libraries already in folder, add 1 libraries");
    }
    {
        // Empty hooks are enough here, since they are never called.
        TLibrarySearch search(dir.Path().string(), true, "", {});
        search.RequestStop(); // before it starts: nothing is read, the hooks are never called
        TLibrarySearchCounts counts = search.Run();
        EXPECT_EQ(counts.Folders, 0);
        EXPECT_EQ(counts.Found, 0);
    }
}

TEST(LibrarySearch, NothingToReadFindsNothing)
{
    TTempDir dir;
    Touch(dir / "a.icl");
    // A blank folder, a missing one and a file given as the folder each enter no folder and add
    // nothing.
    for (const std::string& folder : {std::string("   "), (dir / "missing").string(), (dir / "a.icl").string()}) {
        TFakeTree tree;
        TLibrarySearchCounts counts = tree.Search(folder);
        EXPECT_TRUE(tree.added.empty()) << folder;
        EXPECT_EQ(counts.Folders, 0) << folder;
    }
}
