/*
 * Checks TLibraryTree, the tree of folders and icon library files kept in a binary list file under
 * the program home. Each test loads a tree and edits it through the tree's commands. Many tests
 * then save and reload through a fresh tree, to prove the file holds the change. TListBytes writes
 * the expected file bytes by hand. Outline prints a tree as indented text, with library files
 * relative to a base. The fixture gives every test its own home and library folder.
 */
#include "organise/LibraryTree.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

namespace {
// The list files built byte by byte from their layout.
struct TListBytes {
    TBytes Bytes;
    TListBytes& U8(std::uint8_t value)
    {
        Bytes.push_back(value);
        return *this;
    }
    TListBytes& U32(std::uint32_t value)
    {
        // Little-endian: the lowest byte comes first.
        for (int i = 0; i < 4; ++i)
            U8(std::uint8_t(value >> (8 * i)));
        return *this;
    }
    TListBytes& Str16(const std::string& text)
    {
        // A two-byte little-endian length, then the raw bytes. The length is taken modulo 65536.
        U8(std::uint8_t(text.size())).U8(std::uint8_t(text.size() >> 8));
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        return *this;
    }
    TListBytes& Str8(const std::string& text)
    {
        // A single length byte, then the raw bytes.
        U8(std::uint8_t(text.size()));
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A library record of the current layout.
    TListBytes& Library(const std::string& path, std::uint32_t icons, std::uint32_t opens)
    {
        // Path, icon count and open count, the order Outline prints as icons/opens.
        return Str16(path).U32(icons).U32(opens);
    }
};

// The tree as text: one line per node, indented two blanks per level, a library with
// its file (relative to base when inside it, else full) and counters.
std::string Outline(const TLibraryTree& tree, const std::filesystem::path& base)
{
    std::string text;
    // The lambda takes itself as a parameter in order to recurse. It starts at the children of
    // Top, so the first line is the root folder Libraries.
    auto walk = [&](auto& self, const TLibNode& node, int depth) -> void {
        for (const auto& child : node.Children) {
            text += std::string(2 * depth, ' ') + child->Name;
            if (child->IsLibrary()) {
                const std::filesystem::path& file = child->Library->FileName;
                std::filesystem::path relative = file.lexically_relative(base);
                // A path counts as inside base only if its relative form is non-empty and does not
                // start with "..".
                bool inside = !relative.empty() && *relative.begin() != "..";
                text += " = " + (inside ? relative : file).string() + " " +
                        std::to_string(child->Library->IconCount) + "/" + std::to_string(child->Library->OpenCount);
            }
            text += "\n";
            // Children print after their parent, one level deeper.
            self(self, *child, depth + 1);
        }
    };
    walk(walk, tree.Top(), 0);
    return text;
}

void Touch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TLibNode* Child(TLibNode* node, const std::string& name)
{
    // Matches the name exactly, letter case included, among direct children only. Returns null
    // when there is no match.
    for (auto& child : node->Children)
        if (child->Name == name)
            return child.get();
    return nullptr;
}

struct LibraryTreeTest : testing::Test {
    TTempDir dir;
    // Each test gets a fresh home in its own temporary folder. lib is that home's library folder,
    // shown as Library in outlines.
    TProgramHome home{dir.Path()};
    std::filesystem::path lib = home.LibraryFolder();

    // Reads the list file through a new tree, so the result shows what is on disk rather than the
    // state of the tree under test.
    std::string Loaded()
    {
        TLibraryTree tree(home);
        tree.Load();
        return Outline(tree, dir.Path());
    }
};
}

TEST_F(LibraryTreeTest, ListFilesReadAsTheirLayoutSays)
{
    struct TCase {
        const char* name;
        TBytes bytes;
        const char* outline;
    };
    // A folder body is its name, a folder count, those folders, a library count and that many
    // library records. Relative paths resolve in the library folder, and each library shows under
    // its file's stem. Folder names merge trimmed and without regard to case. A repeated file
    // keeps its first place and counters. An empty library path, a cut record or a blank folder
    // name ends reading, and everything read before it is kept.
    const TCase cases[] = {
        {"empty file", {}, "Libraries\n"},
        {"root only", TListBytes().U32(1).Str16("Libraries").U32(0).U32(0).Bytes, "Libraries\n"},
        {"a folder named twice merges (letter case aside)",
         TListBytes().U32(9).Str16("Libraries").U32(2)
             .Str16("Icons").U32(0).U32(1).Library("a.icl", 5, 1)
             .Str16(" ICONS ").U32(0).U32(1).Library("b.icl", 0, 0)
             .U32(0).Bytes,
         "Libraries\n  Icons\n    a = Library/a.icl 5/1\n    b = Library/b.icl 0/0\n"},
        {"a file listed twice shows once, at its first place",
         TListBytes().U32(5).Str16("Libraries").U32(1)
             .Str16("A").U32(0).U32(1).Library("/x/dup.icl", 1, 2)
             .U32(1).Library("/x/dup.icl", 3, 4).Bytes,
         "Libraries\n  A\n    dup = /x/dup.icl 1/2\n"},
        {"a damaged file keeps what was read before the damage",
         TListBytes().U32(5).Str16("Libraries").U32(0).U32(3).Library("one.icl", 1, 0).Library("", 0, 0)
             .Library("three.icl", 0, 0).Bytes,
         "Libraries\n  one = Library/one.icl 1/0\n"},
        {"a cut file too",
         TListBytes().U32(5).Str16("Libraries").U32(0).U32(2).Library("one.icl", 1, 0).Str16("tw").Bytes,
         "Libraries\n  one = Library/one.icl 1/0\n"},
        {"an empty folder name is damage",
         TListBytes().U32(5).Str16("Libraries").U32(2).Str16("A").U32(0).U32(0).Str16("  ").U32(0).U32(0).Bytes,
         "Libraries\n  A\n"},
    };
    for (const auto& [name, bytes, outline] : cases) {
        WriteFileBytes(home.LibraryListFile(), bytes);
        EXPECT_EQ(Loaded(), outline) << name;
    }
    std::filesystem::remove(home.LibraryListFile());
    // A missing list file still gives the root folder.
    EXPECT_EQ(Loaded(), "Libraries\n") << "missing file";
    TLibraryTree tree(home);
    tree.Load();
    // The root comes back expanded after a load.
    EXPECT_TRUE(tree.Root()->Expanded);
}

TEST_F(LibraryTreeTest, SaveWritesTheLayoutAndKeepsCountersAndRelativePaths)
{
    TLibraryTree tree(home);
    tree.Load();
    // A folder path such as "\\A" creates folder A under the root when it is missing.
    ASSERT_TRUE(tree.AddLibraryToFolder(lib / "sub/in.icl", "\\A"));
    ASSERT_TRUE(tree.AddLibraryToFolder("/elsewhere/out.icl", ""));
    TLibNode* in = Child(Child(tree.Root(), "A"), "in");
    ASSERT_TRUE(in);
    // Three opens with icon count 0 give the 0/3 counters saved below.
    tree.RecordLibraryOpened(in, lib / "sub/in.icl", 0);
    tree.RecordLibraryOpened(in, lib / "sub/in.icl", 0);
    tree.RecordLibraryOpened(in, lib / "sub/in.icl", 0);
    ASSERT_TRUE(tree.Save());
    // Save writes 4 as the first word. The file inside the library folder is stored relative to
    // it, the other file in full, and folders come before libraries.
    TBytes expected = TListBytes().U32(4).Str16("Libraries").U32(1)
                          .Str16("A").U32(0).U32(1).Library("sub/in.icl", 0, 3)
                          .U32(1).Library("/elsewhere/out.icl", 0, 0).Bytes;
    EXPECT_EQ(ReadFileBytes(home.LibraryListFile()), expected);

    // Moving the home with its library folder keeps the relative path; the full one stays.
    TTempDir moved;
    // The copy carries the list with its relative path, which now resolves in the new home.
    std::filesystem::copy(dir.Path(), moved.Path(), std::filesystem::copy_options::recursive);
    TLibraryTree again{TProgramHome(moved.Path())};
    again.Load();
    std::vector<std::filesystem::path> files;
    again.ListLibraries(files);
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{moved / "Library/sub/in.icl", "/elsewhere/out.icl"}));
    TLibListItem* item = again.FindLibrary(moved / "Library/sub/in.icl");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->IconCount, 0);
    EXPECT_EQ(item->OpenCount, 3);
    // File paths compare exactly: another letter case is another file.
    EXPECT_FALSE(again.FindLibrary(moved / "Library/sub/IN.icl"));

    // A path that would read back as another one is stored in full.
    struct TCase {
        std::filesystem::path file;
        const char* stored;
    };
    // Each file must survive StoredPath followed by ResolvePath unchanged. Only a plain child of
    // the library folder is shortened. A double slash, a sibling folder whose name starts with the
    // library folder's, the bare folder with a slash, and a leading blank would all read back as
    // another path, so they are stored in full.
    const TCase cases[] = {{lib / "x.icl", "x.icl"},
                           {lib.string() + "//abs/y.icl", nullptr},
                           {lib.string() + "x/z.icl", nullptr},
                           {lib.string() + "/", nullptr},
                           {lib / " pad.icl", nullptr}};
    for (const auto& [file, stored] : cases) {
        EXPECT_EQ(tree.StoredPath(file), stored ? std::string(stored) : file.string());
        EXPECT_EQ(tree.ResolvePath(tree.StoredPath(file)), file);
    }
}

TEST_F(LibraryTreeTest, SaveCopiesTheOldListToTheBackupAndAFailedSaveKeepsIt)
{
    TLibraryTree tree(home);
    tree.Load();
    tree.AddLibraryToFolder("/a/first.icl", "");
    ASSERT_TRUE(tree.Save());
    TBytes first = ReadFileBytes(home.LibraryListFile());
    tree.AddLibraryToFolder("/a/second.icl", "");
    ASSERT_TRUE(tree.Save());
    // Save copies the previous list to the backup, so the backup now holds the first save.
    EXPECT_EQ(ReadFileBytes(home.LibraryListBackup()), first);
    TBytes second = ReadFileBytes(home.LibraryListFile());
    // Two hundred more records make the new file larger than the 100 spare bytes allowed below, so
    // the write fails.
    for (int i = 0; i < 200; ++i)
        tree.AddLibraryToFolder("/a/many" + std::to_string(i) + ".icl", "\\Many");
    {
        TFileSizeLimit limit(second.size() + 100);
        // A failed save returns false and leaves both the list and its backup as the second save
        // left them.
        EXPECT_FALSE(tree.Save());
    }
    EXPECT_EQ(ReadFileBytes(home.LibraryListFile()), second);
    EXPECT_EQ(ReadFileBytes(home.LibraryListBackup()), second);
    TLibraryTree reread(home);
    reread.Load();
    std::vector<std::filesystem::path> files;
    reread.ListLibraries(files);
    // Nothing from the failed save is read back.
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{"/a/first.icl", "/a/second.icl"}));

    // Without the list the backup is copied back and read; a damaged list is not replaced.
    WriteFileBytes(home.LibraryListBackup(), first);
    std::filesystem::remove(home.LibraryListFile());
    files.clear();
    // With the list gone, Load copies the backup into place and reads it.
    reread.Load();
    reread.ListLibraries(files);
    EXPECT_EQ(files, std::vector<std::filesystem::path>{"/a/first.icl"});
    EXPECT_EQ(ReadFileBytes(home.LibraryListFile()), first);
    WriteFileBytes(home.LibraryListFile(), {1, 2});
    files.clear();
    reread.Load();
    reread.ListLibraries(files);
    // The two-byte list reads as an empty tree.
    EXPECT_TRUE(files.empty());
}

TEST_F(LibraryTreeTest, AddLibraryToFolderFollowsTheFolderPath)
{
    TLibraryTree tree(home);
    tree.Load();
    struct TCase {
        const char* file;
        const char* folderPath;
    };
    const TCase cases[] = {{"/r/1.icl", ""}, {"/r/2.icl", "\\"}, {"/r/3.icl", "-"}, {"/r/4.icl", "\\A-B"},
                           {"/r/5.icl", "-a\\b"}, {"/r/6.icl", "\\A"}, {"/r/4.icl", "\\C"}, {"  /r/7.icl ", "A-B-C"}};
    for (const auto& [file, path] : cases)
        tree.AddLibraryToFolder(file, path);
    // New children follow in the order they were added, so A comes after the root libraries 1 to
    // 3.
    EXPECT_EQ(Outline(tree, "/r"), "Libraries\n"
                                   "  1 = 1.icl 0/0\n  2 = 2.icl 0/0\n  3 = 3.icl 0/0\n"
                                   "  A\n    B\n      4 = 4.icl 0/0\n      5 = 5.icl 0/0\n      C\n        7 = 7.icl 0/0\n"
                                   "    6 = 6.icl 0/0\n");
    auto paths = tree.FolderPaths();
    std::string listed;
    for (const auto& entry : paths)
        listed += std::to_string(entry.Depth) + " " + entry.Name + " [" + entry.Path + "]\n";
    EXPECT_EQ(listed, "0 Libraries []\n1 A [\\A]\n2 B [\\A\\B]\n3 C [\\A\\B\\C]\n");
    // A relative name lies in the library folder.
    ASSERT_TRUE(tree.AddLibraryToFolder("rel.icl", ""));
    EXPECT_TRUE(tree.FindLibrary(lib / "rel.icl"));
    // Empty and blank pieces name no folder, so the list reads back whole.
    ASSERT_TRUE(tree.AddLibraryToFolder("/r/8.icl", "\\A\\\\ \\B"));
    // The blanks around a piece are dropped, so the folder is named Sp.
    ASSERT_TRUE(tree.AddLibraryToFolder("/r/9.icl", "\\ Sp "));
    ASSERT_TRUE(tree.Save());
    TLibraryTree reread(home);
    reread.Load();
    std::vector<std::filesystem::path> before, after;
    tree.ListLibraries(before);
    reread.ListLibraries(after);
    std::ranges::sort(before);
    std::ranges::sort(after);
    // Both lists are sorted because Save puts folders before libraries, which can change the
    // listing order.
    EXPECT_EQ(after, before);
    EXPECT_NE(Outline(reread, "/r").find("  Sp\n    9 = 9.icl"), std::string::npos) << Outline(reread, "/r");
    EXPECT_TRUE(reread.FindLibrary("/r/8.icl"));
    EXPECT_TRUE(reread.FindLibrary("/r/9.icl"));
}

TEST_F(LibraryTreeTest, RecordLibraryOpenedCountsOnlyTheSelectedLibrary)
{
    TLibraryTree tree(home);
    tree.Load();
    TLibNode* a = tree.AddLibraryToFolder("/r/a.icl", "");
    TLibNode* b = tree.AddLibraryToFolder("/r/b.icl", "");
    a->Library->IconCount = 4;
    // b's file is not /r/a.icl, and neither the root nor null is a library, so nothing is counted.
    EXPECT_FALSE(tree.RecordLibraryOpened(b, "/r/a.icl", 9));
    EXPECT_FALSE(tree.RecordLibraryOpened(tree.Root(), "/r/a.icl", 9));
    EXPECT_FALSE(tree.RecordLibraryOpened(nullptr, "/r/a.icl", 9));
    // The path is trimmed before comparing. The given 9 replaces the icon count of 4, and the open
    // count goes to 1.
    EXPECT_TRUE(tree.RecordLibraryOpened(a, " /r/a.icl", 9));
    EXPECT_EQ(Outline(tree, "/r"), "Libraries\n  a = a.icl 9/1\n  b = b.icl 0/0\n");
}

TEST_F(LibraryTreeTest, FolderCommandsRefuseWithTheirTexts)
{
    TLibraryTree tree(home);
    tree.Load();
    TLibNode* root = tree.Root();
    TLibNode* created = nullptr;
    // An empty answer means success. The new node comes back through the last argument.
    EXPECT_EQ(tree.CreateFolder(root, "Icons", &created), "");
    ASSERT_TRUE(created);
    TLibNode* library = tree.AddLibrary(created, "/r/x.icl");
    struct TCase {
        TLibNode* at;
        const char* name;
        const char* refusal;
    };
    // A blank name gives no refusal text yet creates nothing. Asked at a library node, the folder
    // goes into the library's parent, where a duplicate differing only in case is refused. Blanks
    // around a new name are dropped.
    const TCase cases[] = {
        {root, "  ", ""},
        {root, "a-b", "A folder name cannot contain character: - \\ "},
        {root, "a\\b", "A folder name cannot contain character: - \\ "},
        {root, "ICONS", "The folder [ICONS] has already exists."},
        {library, "Sub", ""},
        {library, "sub", "The folder [sub] has already exists."},
        {root, " Toolbars ", ""},
    };
    for (const auto& [at, name, refusal] : cases)
        EXPECT_EQ(tree.CreateFolder(at, name), refusal) << name;
    EXPECT_EQ(Outline(tree, "/r"), "Libraries\n  Icons\n    x = x.icl 0/0\n    Sub\n  Toolbars\n");

    TLibNode* toolbars = Child(root, "Toolbars");
    // Renaming refuses a blank name, a separator and a sibling's name in other case. A node may
    // take its own name in new letter case, and the name is trimmed.
    const std::pair<const char*, const char*> renames[] = {
        {" ", "Folder/Icon library name cannot empty"},
        {"x-y", "A folder name cannot contain character: - \\ "},
        {" icons ", "The folder name [icons] has already exists"},
        {" TOOLBARS ", ""},
    };
    for (const auto& [name, refusal] : renames)
        EXPECT_EQ(tree.Rename(toolbars, name), refusal) << name;
    EXPECT_EQ(toolbars->Name, "TOOLBARS");
}

TEST_F(LibraryTreeTest, RenamingALibraryRenamesItsFile)
{
    TLibraryTree tree(home);
    tree.Load();
    Touch(lib / "old.icl");
    Touch(lib / "taken.icl");
    TLibNode* node = tree.AddLibraryToFolder(lib / "old.icl", "");
    TLibNode* gone = tree.AddLibraryToFolder(lib / "gone.icl", "");
    // A file already existing under the new name is refused.
    EXPECT_EQ(tree.Rename(node, "taken"), "The icon library [taken.icl] has already exists or incorrect file name");
    // A listed library whose file is gone cannot be renamed on disk.
    EXPECT_EQ(tree.Rename(gone, "new2"), "Rename icon library from gone.icl to new2.icl failed");
    // The file stays in its folder, and a name listed already (its file gone) is refused.
    for (const char* name : {"../escaped", "/tmp/abs", "..", "gone"})
        EXPECT_EQ(tree.Rename(node, name), "The icon library [" + std::string(name) +
                                               ".icl] has already exists or incorrect file name") << name;
    // None of the refused names moved the file.
    EXPECT_TRUE(std::filesystem::exists(lib / "old.icl"));
    // Blanks are trimmed and .icl is added, giving new.icl in the same folder.
    EXPECT_EQ(tree.Rename(node, " new "), "");
    EXPECT_FALSE(std::filesystem::exists(lib / "old.icl"));
    EXPECT_TRUE(std::filesystem::exists(lib / "new.icl"));
    EXPECT_EQ(node->Name, "new");
    // The lookup by file follows the rename to the same library object.
    EXPECT_EQ(tree.FindLibrary(lib / "new.icl"), node->Library.get());
    EXPECT_FALSE(tree.FindLibrary(lib / "old.icl"));
    // The old name is free to be listed again.
    EXPECT_TRUE(tree.AddLibraryToFolder(lib / "old.icl", ""));
}

TEST_F(LibraryTreeTest, InsertCountsTheFilesAlreadyListedAndSaves)
{
    TLibraryTree tree(home);
    tree.Load();
    TLibNode* folder = nullptr;
    tree.CreateFolder(tree.Root(), "F", &folder);
    TLibNode* a = tree.AddLibrary(folder, "/r/a.icl");
    // Inserting at a library node adds into its parent folder F. A lone duplicate gets its own
    // message.
    EXPECT_EQ(tree.InsertLibraries(a, {"/r/a.icl"}), "Icon library [/r/a.icl] has already in folder");
    // One of the three files is listed already, so 2 are added.
    EXPECT_EQ(tree.InsertLibraries(a, {"/r/a.icl", "/r/b.icl", "/r/c.icl"}),
              "1 libraries has already in folder, add 2 libraries");
    EXPECT_EQ(tree.InsertLibraries(tree.Root(), {"/r/d.icl"}), "");
    // The inserts saved the list, so a fresh load shows the same tree.
    EXPECT_EQ(Loaded(), Outline(tree, dir.Path()));
    EXPECT_EQ(Outline(tree, "/r"), "Libraries\n  F\n    a = a.icl 0/0\n    b = b.icl 0/0\n    c = c.icl 0/0\n  d = d.icl 0/0\n");
}

TEST_F(LibraryTreeTest, RemoveTakesSubtreesAndDestroysTheirFilesWhenAsked)
{
    // The loop runs twice, first keeping files, then destroying them. The files are made again at
    // the start of each round.
    for (bool destroy : {false, true}) {
        TLibraryTree tree(home);
        tree.Load();
        for (const char* name : {"a/1.icl", "a/b/2.icl", "3.icl"})
            Touch(lib / name);
        TLibNode* one = tree.AddLibraryToFolder(lib / "a/1.icl", "\\A");
        tree.AddLibraryToFolder(lib / "a/b/2.icl", "\\A\\B");
        TLibNode* three = tree.AddLibraryToFolder(lib / "3.icl", "");
        TLibNode* folderA = one->Parent;
        // A single folder or library gets a question naming it; several items are counted.
        EXPECT_EQ(TLibraryTree::DeleteQuestion({folderA}), "Are you sure you want remove library folder [A] from folder?");
        EXPECT_EQ(TLibraryTree::DeleteQuestion({three}), "Are you sure you want remove icon library [3] from folder?");
        EXPECT_EQ(TLibraryTree::DeleteQuestion({one, folderA}), "Are you sure you want remove these 2 items from folder?");
        // The library inside the selected folder goes with it.
        tree.Remove({one, folderA}, destroy);
        // Folder B inside A goes too, and its library 2 is no longer found.
        EXPECT_EQ(Outline(tree, lib), "Libraries\n  3 = 3.icl 0/0\n");
        EXPECT_FALSE(tree.FindLibrary(lib / "a/b/2.icl"));
        // Files are deleted only when destroy is true. 3.icl was not selected and stays.
        EXPECT_EQ(std::filesystem::exists(lib / "a/1.icl"), !destroy);
        EXPECT_EQ(std::filesystem::exists(lib / "a/b/2.icl"), !destroy);
        EXPECT_TRUE(std::filesystem::exists(lib / "3.icl"));
        // The root is never removed.
        tree.Remove({tree.Root()}, destroy);
        EXPECT_TRUE(tree.Root());
    }
}

TEST_F(LibraryTreeTest, DropsAndMoves)
{
    TLibraryTree tree(home);
    tree.Load();
    TLibNode* x = tree.AddLibraryToFolder("/r/x.icl", "\\A");
    TLibNode* y = tree.AddLibraryToFolder("/r/y.icl", "\\B");
    TLibNode* a = Child(tree.Root(), "A");
    TLibNode* b = Child(tree.Root(), "B");
    tree.CreateFolder(a, "Inner");
    TLibNode* inner = Child(a, "Inner");
    struct TCase {
        TLibNode* dragged;
        TLibNode* target;
        bool accepted;
    };
    const TCase cases[] = {
        {x, a, false},           // the current parent
        {x, b, true},            {x, tree.Root(), true},
        {x, y, false},           // a library is no target
        {a, tree.Root(), false}, // its parent
        {tree.Root(), b, false}, // the root is not dragged
        {a, inner, true},        // accepted while dragging; the move refuses
        {inner, b, true},
    };
    for (const auto& [dragged, target, accepted] : cases)
        EXPECT_EQ(TLibraryTree::CanDrop(dragged, target), accepted) << dragged->Name << " onto " << target->Name;
    // Moving y into the folder that already holds it is not refused.
    EXPECT_EQ(tree.Move({x, y}, b), "");
    // Inner leaves A and A leaves the root, so B now holds y, x, Inner and A, in that order.
    EXPECT_EQ(tree.Move({inner, a}, b), "");
    // Items move in list order until one is refused. y is already in Inner when B is refused, and
    // x, listed after B, stays in B.
    EXPECT_EQ(tree.Move({y, b, x}, inner), "Cannot move [B] into itself");
    EXPECT_EQ(Outline(tree, "/r"), "Libraries\n  B\n    x = x.icl 0/0\n    Inner\n      y = y.icl 0/0\n    A\n");
    // Stored where they were dropped; a folder's folders come before its libraries in the file.
    ASSERT_TRUE(tree.Save());
    // After reloading, B shows its folders Inner and A before x. Files outside the library folder
    // read back with full paths.
    EXPECT_EQ(Loaded(), "Libraries\n  B\n    Inner\n      y = /r/y.icl 0/0\n    A\n    x = /r/x.icl 0/0\n");
}

TEST_F(LibraryTreeTest, SortingPutsFoldersFirstUnlessDescending)
{
    TLibraryTree tree(home);
    tree.Load();
    // Icon counts 5, 40 and 12 give the ascending icon order beta, gamma, Alpha.
    const std::pair<const char*, int> libraries[] = {{"/r/beta.icl", 5}, {"/r/Alpha.icl", 40}, {"/r/gamma.icl", 12}};
    for (const auto& [file, icons] : libraries)
        tree.AddLibraryToFolder(file, "")->Library->IconCount = icons;
    tree.CreateFolder(tree.Root(), "Zed");
    tree.CreateFolder(tree.Root(), "Abc");
    auto order = [&] {
        std::string text;
        for (const auto& child : tree.Root()->Children)
            text += child->Name + " ";
        return text;
    };
    struct TCase {
        TLibSortColumn column;
        bool descending;
        const char* order;
    };
    // Folders keep their own order, Zed before Abc, in every case. They come before the libraries
    // when ascending and after them when descending; only the libraries are reordered.
    const TCase cases[] = {
        {TLibSortColumn::Name, false, "Zed Abc Alpha beta gamma "},
        {TLibSortColumn::Name, true, "gamma beta Alpha Zed Abc "},
        {TLibSortColumn::Icons, true, "Alpha gamma beta Zed Abc "},
        {TLibSortColumn::Icons, false, "Zed Abc beta gamma Alpha "},
    };
    for (const auto& [column, descending, expected] : cases) {
        tree.Sort(column, descending);
        EXPECT_EQ(order(), expected);
    }
}

TEST_F(LibraryTreeTest, OlderListsAreTakenInOnceAndDeleted)
{
    // The previous version's list: no counters, backslashes in relative paths.
    WriteFileBytes(home.LibraryListFile(),
                   TListBytes().U32(3).Str16("Libraries").U32(1).Str16("Now").U32(0).U32(1).Library("now.icl", 2, 1).U32(0).Bytes);
    // The older backup names a folder "now", which merges with Now. Its now.icl entry repeats the
    // current list's and adds nothing, and the counters 2/1 stay. old\\was.icl becomes old/was.icl
    // in the library folder.
    WriteFileBytes(home.OldLibraryListBackup(),
                   TListBytes().U32(3).Str16("Libraries").U32(1).Str16("now").U32(0).U32(2).Str16("old\\was.icl")
                       .Str16("now.icl").U32(0).Bytes);
    // The legacy binary list: the root's body, 8-bit strings.
    Touch(lib / "legacy" / "file1.icl");
    Touch(lib / "legacy" / "My?Icons.icl");
    // In the result, the My Icons entry's file file1.icl is renamed on disk to MyIcons (1).icl,
    // because Sub's My?Icons already took MyIcons.icl. Blanks and question marks are dropped from
    // names. The entry whose file is missing is left out.
    WriteFileBytes(home.LegacyLibraryList(),
                   TListBytes().U32(2).U8(1)
                       .Str8("My Icons").Str8("legacy\\file1.icl").U32(3).U8(0)
                       .Str8("missing").Str8("legacy\\nothing.icl").U32(0).U8(0)
                       .U32(1).Str8("Sub").U32(1).U8(0).Str8("My?Icons").Str8("legacy\\My?Icons.icl").U32(0).U8(0).U32(0)
                       .Bytes);
    // The legacy settings list.
    Touch(lib / "ini.icl");
    Touch(lib / "ini2.icl");
    // LibraryName0=* gives a library named after its file, ini, which keeps that file. Two's file
    // ini2.icl is renamed Two.icl. The settings file's Sub merges with the legacy Sub.
    std::ofstream(dir / "pixelscout.INI") << "[-Libraries]\nLibraryCount=1\nLibraryName0=*\nLibraryFileName0=ini.icl\n"
                                             "FolderCount=2\nFolderName0=Sub\nFolderName1=Other\n"
                                             "[-Libraries-Sub]\nLibraryCount=0\n"
                                             "[-Libraries-Other]\nLibraryCount=1\nLibraryName0=Two\nLibraryFileName0=ini2.icl\n";
    TLibraryTree tree(home);
    // Load answers true here, where older lists are taken in.
    EXPECT_TRUE(tree.Load());
    EXPECT_TRUE(tree.Save());
    // After the save, Load answers false: nothing older is left to take in.
    EXPECT_FALSE(tree.Load());
    EXPECT_EQ(Loaded(), "Libraries\n"
                        "  Now\n    now = Library/now.icl 2/1\n    was = Library/old/was.icl 0/0\n"
                        "  Sub\n    MyIcons = Library/legacy/MyIcons.icl 0/0\n"
                        "  Other\n    Two = Library/Two.icl 0/0\n"
                        "  MyIcons (1) = Library/legacy/MyIcons (1).icl 0/0\n"
                        "  ini = Library/ini.icl 0/0\n");
    // Every older list and the settings file are deleted once taken in.
    for (const auto& gone : {home.OldLibraryListFile(), home.OldLibraryListBackup(), home.LegacyLibraryList(),
                             dir / "pixelscout.INI"})
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    for (const char* renamed : {"legacy/file1.icl", "legacy/My?Icons.icl", "ini2.icl"})
        EXPECT_FALSE(std::filesystem::exists(lib / renamed)) << renamed;
}
