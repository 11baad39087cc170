/*
 * Checks how dragged icons become .ico files. DragFileNames turns (name, position) pairs into
 * paths inside a folder that clash neither with files already there nor with each other.
 * TDragFiles takes the selected icons of a TSPIconList2 bound to a TQVIconList and fixes their
 * names when it is built. It writes nothing until Files() is first called, then writes once into a
 * new private folder, which is gone again once the object is destroyed.
 */
#include "views/DragFiles.h"

#include "convert/IconImport_Icon.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Keeps only the last path component, so the expected names can be compared as plain strings while
// the parent folder is checked on its own.
std::vector<std::string> FileNames(const std::vector<std::filesystem::path>& paths)
{
    std::vector<std::string> names;
    for (const auto& path : paths)
        names.push_back(path.filename().string());
    return names;
}

// A list of icons named as given, each with a 16 x 16 and a 32 x 32 page of its own.
struct TIconsFixture {
    // Each icon's index goes to MakeBmpPage for both of its pages, so icons that share a name are
    // still built from different arguments.
    explicit TIconsFixture(const std::vector<std::string>& names)
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(16, 16, 8, int(i)));
            icon->AddImage(MakeBmpPage(32, 32, 32, int(i)));
            icon->SetName(names[i]);
            list.Add(std::move(icon));
        }
        items.BindIconList(&list);
    }
    // Declared before items, so the list is constructed first and destroyed after the view bound
    // to it.
    TQVIconList list;
    TSPIconList2 items;
};
}

// Traced cases: an existing Folder.ico pushes both icons on to the suffixes 1 and 2. A blank name
// is replaced by the position, padded to three digits, so 7 gives 007 while 1234 keeps its four. A
// later "007" then clashes with that and becomes 0071. Slashes turn into underscores, so "../up/x"
// cannot leave the folder.
TEST(DragFiles, NamesFollowTheIconsAndNeverMeetAnExistingFile)
{
    struct TCase {
        const char* what;
        std::vector<TDragName> icons;
        std::vector<std::string> existing;
        std::vector<std::string> expected;
    };
    const TCase cases[] = {
        {"two of one name", {{"Folder", 1}, {"Folder", 2}}, {}, {"Folder.ico", "Folder1.ico"}},
        {"a file already there", {{"Folder", 1}, {"Folder", 2}}, {"Folder.ico"}, {"Folder1.ico", "Folder2.ico"}},
        {"blank names take the position", {{"", 7}, {"   ", 12}, {"", 1234}}, {}, {"007.ico", "012.ico", "1234.ico"}},
        {"a blank name meets a number", {{"", 7}, {"007", 8}}, {}, {"007.ico", "0071.ico"}},
        {"names are trimmed", {{"  Star \t", 1}}, {}, {"Star.ico"}},
        {"letter case makes another file", {{"Folder", 1}, {"folder", 2}}, {}, {"Folder.ico", "folder.ico"}},
        {"a slash stays in the folder", {{"../up/x", 1}}, {}, {".._up_x.ico"}},
    };
    for (const TCase& test : cases) {
        // A fresh folder for each case, so the existing files of one case cannot change the names
        // of the next.
        TTempDir folder;
        for (const std::string& name : test.existing)
            WriteFileBytes(folder / name, {1});
        std::vector<std::filesystem::path> names = DragFileNames(folder.Path(), test.icons);
        EXPECT_EQ(FileNames(names), test.expected) << test.what;
        for (const auto& name : names)
            EXPECT_EQ(name.parent_path(), folder.Path()) << test.what;
    }
}

// A 255-character name plus ".ico" would be 259 characters, so both names, the second with its
// suffix, must be cut to at most 255. Writing each file shows the file system accepts it. Of 1001
// blank entries only the first 1000 are named, and position 1000 gives "1000.ico".
TEST(DragFiles, LongNamesStillMakeFileNamesAndOnlyAThousandAreOffered)
{
    TTempDir folder;
    std::string longName(255, 'x');
    std::vector<std::filesystem::path> two = DragFileNames(folder.Path(), {{longName, 1}, {longName, 2}});
    ASSERT_EQ(two.size(), 2u);
    for (const auto& name : two) {
        EXPECT_LE(name.filename().string().size(), 255u);
        WriteFileBytes(name, {1});
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    std::vector<TDragName> many;
    for (int i = 1; i <= 1001; ++i)
        many.push_back({"", i});
    std::vector<std::filesystem::path> names = DragFileNames(folder.Path(), many);
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.back().filename(), "1000.ico");
}

// Selecting icons 0, 2 and 3 of "Folder", "Other", "Folder" and "" gives Folder.ico, Folder1.ico,
// and 004.ico for the blank name at position 4. Renaming icon 0 after construction must not change
// the first name.
TEST(DragFiles, SelectedIconsAreWrittenOnlyWhenAskedForAndGoWithTheDrag)
{
    TScopedTmpDir temporary;
    TIconsFixture icons({"Folder", "Other", "Folder", ""});
    for (int i : {0, 2, 3})
        icons.items.SetSelected(i, true);
    // Held by pointer, so it can be destroyed mid-test and the removal of its folder checked.
    auto files = std::make_unique<TDragFiles>(icons.items);
    // The list may change during the drag: the files are those of the drag's start.
    icons.list.Items(0)->SetName("Renamed");
    EXPECT_TRUE(temporary.Entries().empty()) << "nothing is written before a target asks";

    const std::vector<std::filesystem::path>& written = files->Files();
    EXPECT_EQ(FileNames(written), (std::vector<std::string>{"Folder.ico", "Folder1.ico", "004.ico"}));
    // The single entry is the folder that holds all three files.
    ASSERT_EQ(temporary.Entries().size(), 1u);
    std::filesystem::path folder = files->Folder();
    EXPECT_EQ(folder.parent_path(), temporary.dir.Path());
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // Only the owner may read, write or enter it.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Maps each written file, in order, to the index of the icon it came from.
    const int dragged[] = {0, 2, 3};
    for (std::size_t i = 0; i < written.size(); ++i) {
        TQVIcon page;
        TIconImport_Icon::ReadPages(ReadFileBytes(written[i]), page);
        EXPECT_TRUE(page.SameImages(*icons.list.Items(dragged[i]))) << written[i];
    }
    // The same vector is returned by address, so the second call reuses the first result rather
    // than writing again.
    EXPECT_EQ(&files->Files(), &written);
    EXPECT_EQ(temporary.Entries().size(), 1u) << "a second request writes nothing new";

    files.reset();
    EXPECT_TRUE(temporary.Entries().empty());
}

// IsEmpty is false when icons are selected, yet nothing is written while Files() is never called.
// A list with nothing selected gives an empty drag.
TEST(DragFiles, ADragThatNoTargetAsksForWritesNothing)
{
    TScopedTmpDir temporary;
    TIconsFixture icons({"Folder"});
    icons.items.SelectAll();
    {
        TDragFiles files(icons.items);
        EXPECT_FALSE(files.IsEmpty());
        EXPECT_TRUE(temporary.Entries().empty());
    }
    EXPECT_TRUE(temporary.Entries().empty());
    TIconsFixture none({"Folder"});
    EXPECT_TRUE(TDragFiles(none.items).IsEmpty());
}
