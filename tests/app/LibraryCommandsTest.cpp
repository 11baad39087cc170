/*
 * Checks TLibraryCommands, which opens, saves, closes and steps between icon libraries and keeps a
 * favourites library, asking the user through the prompts object it is given. TScriptedPrompts
 * answers with scripted values and save names, and records questions, shown messages and Save
 * dialogs so the tests can read them back. Each TFixture gives a temporary folder, an initialised
 * TIconIO and a commands object bound to both, and Library writes ICL files for it to open. The
 * tests cover untitled and relative opens, the recent list and history, failed saves, cancelled
 * prompts, duplicate removal, favourites across restarts, the open filter and an ILB file stored
 * under an .icl name.
 */
#include "app/LibraryCommands.h"
#include "library/QVIcl.h"
#include "platform/ProgramHome.h"

#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
struct TFixture {
    // The I/O object is initialised before any test opens a file. commands keeps references to io
    // and prompts, which is why it is declared after them.
    TFixture() { io.Initialize(dir / "VexilonPro.ini"); }

    // An ICL library of count icons named after the file.
    std::filesystem::path Library(const std::string& name, int count = 1)
    {
        TQVIconList list;
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(16, 16, 4, i));
            // Icon i is named after the file followed by i, so Library("Tools.icl", 2) yields
            // Tools.icl0 and Tools.icl1.
            icon->SetName(name + std::to_string(i));
            list.Add(std::move(icon));
        }
        TQVIcl writer;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; a failed write still fails the test.
        EXPECT_TRUE(writer.SaveToFile(dir / name, list));
        return dir / name;
    }

    TTempDir dir;
    TIconIO io;
    TScriptedPrompts prompts;
    TLibraryCommands commands{io, prompts};
};
}

TEST(LibraryCommands, AnIconFileOpensAsAnUntitledModifiedLibrary)
{
    TFixture f;
    WriteFileBytes(f.dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    // An icon file opens as a library with no file name that counts as modified and is kept off
    // the recent list.
    ASSERT_TRUE(f.commands.OpenLibrary(f.dir / "Globe.ico"));
    EXPECT_TRUE(f.commands.FileName().empty());
    EXPECT_EQ(f.commands.Items.Count(), 1);
    EXPECT_TRUE(f.commands.IsLibraryModified());
    EXPECT_TRUE(f.commands.Recent().empty());
    // The next open asks to save the untitled library.
    std::filesystem::path tools = f.Library("Tools.icl");
    // The scripted prompt answers No to the save question, so the untitled library is dropped
    // without saving.
    f.prompts.answer = TLibraryPrompts::aNo;
    ASSERT_TRUE(f.commands.OpenLibrary(tools));
    ASSERT_EQ(f.prompts.questions.size(), 1u);
    EXPECT_EQ(f.prompts.questions[0], "Icon library [Untitled] has changed. Do you want to save the changes?");
    EXPECT_EQ(f.commands.FileName(), tools);
    EXPECT_FALSE(f.commands.IsLibraryModified());
}

TEST(LibraryCommands, ARelativeNameIsKeptAsTheFullPath)
{
    // Three spellings of one file relative to the working folder, one of them passing through a
    // subfolder and back.
    for (const char* relative : {"Tools.icl", "./Tools.icl", "Sub/../Tools.icl"}) {
        SCOPED_TRACE(relative);
        TFixture f;
        std::filesystem::path tools = f.Library("Tools.icl", 2);
        // Sub is created so that Sub/.. passes through a folder that exists.
        std::filesystem::create_directory(f.dir / "Sub");
        std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(f.dir.Path());
        bool opened = f.commands.OpenLibrary(relative);
        // The working folder is restored before any assertion can return early, so a failure does
        // not leave the process inside the temporary folder.
        std::filesystem::current_path(started);
        ASSERT_TRUE(opened);
        // Every spelling must be kept as the full path, so the recent list and history hold the
        // same entry whatever was typed.
        EXPECT_EQ(f.commands.FileName(), tools);
        EXPECT_EQ(f.commands.Recent(), std::vector<std::filesystem::path>{tools});
        EXPECT_EQ(f.commands.History(), std::vector<std::filesystem::path>{tools});
        // From anywhere, the full name is the library that is open.
        f.commands.Items.SetCaption(0, "renamed");
        // Opening by full path is recognised as the library already open. Nothing is asked and the
        // in-memory rename survives, which shows the file was not reloaded.
        ASSERT_TRUE(f.commands.OpenLibrary(tools));
        EXPECT_TRUE(f.prompts.questions.empty());
        EXPECT_EQ(f.commands.Items.GetCaption(0), "renamed");
    }
}

TEST(LibraryCommands, ReopeningTheOpenLibraryDoesNothing)
{
    TFixture f;
    std::filesystem::path tools = f.Library("Tools.icl", 2);
    ASSERT_TRUE(f.commands.OpenLibrary(tools));
    f.commands.Items.SetCaption(0, "renamed");
    // The change stays and no question is asked, which holds only if the same library is not read
    // again.
    ASSERT_TRUE(f.commands.OpenLibrary(tools));
    EXPECT_TRUE(f.prompts.questions.empty());
    EXPECT_EQ(f.commands.Items.GetCaption(0), "renamed");
}

TEST(LibraryCommands, RecentListKeepsTheFourLatestOldestFirst)
{
    TFixture f;
    std::vector<std::filesystem::path> names;
    // Five libraries are opened in turn, one more than the recent list keeps.
    for (const char* name : {"a.icl", "b.icl", "c.icl", "d.icl", "e.icl"})
        names.push_back(f.Library(name));
    for (const auto& name : names)
        ASSERT_TRUE(f.commands.OpenLibrary(name));
    // a.icl, the oldest, has dropped out of the recent list, while history keeps all five.
    EXPECT_EQ(f.commands.Recent(), (std::vector<std::filesystem::path>{names[1], names[2], names[3], names[4]}));
    EXPECT_EQ(f.commands.History().size(), 5u);
    // With e open, the previous target is d and there is no next.
    EXPECT_EQ(f.commands.PrevTarget(), names[3]);
    EXPECT_FALSE(f.commands.NextTarget());
    // Going back to d makes e the next target.
    ASSERT_TRUE(f.commands.OpenLibrary(*f.commands.PrevTarget()));
    EXPECT_EQ(f.commands.NextTarget(), names[4]);
    f.commands.CloseLibrary();
    EXPECT_EQ(f.commands.PrevTarget(), names[4]); // an untitled library goes back to the last one
    EXPECT_FALSE(f.commands.NextTarget());
}

TEST(LibraryCommands, AFailedSaveKeepsTheOldNameAndFile)
{
    TFixture f;
    std::filesystem::path tools = f.Library("Tools.icl", 2);
    TBytes before = ReadFileBytes(tools);
    ASSERT_TRUE(f.commands.OpenLibrary(tools));
    f.commands.Items.SetCaption(0, "renamed");
    // The scripted Save dialog returns a path in a folder that does not exist, so the write must
    // fail.
    f.prompts.saveName = f.dir / "missing" / "x.icl";
    f.commands.SaveAs();
    // The failure keeps the old name and the old file's bytes, shows one message and leaves the
    // library modified.
    EXPECT_EQ(f.commands.FileName(), tools);
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_NE(f.prompts.shown[0].find("Cannot create file"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(tools), before);
    EXPECT_TRUE(f.commands.IsLibraryModified());

    // With a writable path the name switches to the copy and the modified flag clears.
    f.prompts.saveName = f.dir / "copy.icl";
    f.commands.SaveAs();
    EXPECT_EQ(f.commands.FileName(), f.dir / "copy.icl");
    EXPECT_FALSE(f.commands.IsLibraryModified());
    TQVIconList saved;
    int count = 0;
    TQVIcl reader;
    ASSERT_TRUE(reader.LoadFromFile(f.dir / "copy.icl", saved, count));
    // The caption set through Items was saved as the first icon's name; the second keeps the name
    // Library gave it.
    EXPECT_EQ(IconNames(saved), (std::vector<std::string>{"renamed", "Tools.icl1"}));
}

TEST(LibraryCommands, UnreadableFilesAndCancelledPrompts)
{
    TFixture f;
    // Two bytes that no reader accepts.
    WriteFileBytes(f.dir / "bad.icl", {'n', 'o'});
    EXPECT_FALSE(f.commands.OpenLibrary(f.dir / "bad.icl"));
    // The message names only the file, not its folder.
    EXPECT_EQ(f.prompts.shown.back(), "Cannot open this file [bad.icl]");
    EXPECT_TRUE(f.commands.Recent().empty());
    EXPECT_EQ(f.commands.Items.Count(), 0);

    WriteFileBytes(f.dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    ASSERT_TRUE(f.commands.OpenLibrary(f.dir / "Globe.ico"));
    // Cancel on the save question stops the open, yet OpenLibrary still returns true and the
    // untitled icon library stays.
    f.prompts.answer = TLibraryPrompts::aCancel;
    EXPECT_TRUE(f.commands.OpenLibrary(f.Library("Tools.icl")));
    EXPECT_EQ(f.commands.Items.Count(), 1); // still the icon file
    EXPECT_TRUE(f.commands.FileName().empty());
    f.commands.CloseLibrary();
    EXPECT_EQ(f.commands.Items.Count(), 1); // Cancel keeps it
    f.prompts.answer = TLibraryPrompts::aYes; // Yes, but the Save dialog is cancelled
    f.commands.CloseLibrary();
    // Yes opened the Save dialog once; with that dialog cancelled nothing is closed.
    EXPECT_EQ(f.prompts.saveDialogs, 1);
    EXPECT_EQ(f.commands.Items.Count(), 1);
}

TEST(LibraryCommands, DuplicatesAndFavourites)
{
    TFixture f;
    WriteFileBytes(f.dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    f.commands.OpenLibrary(f.dir / "Globe.ico");
    // A single icon has nothing to remove, but the count is still reported.
    f.commands.EliminateDuplicates(f.commands.Library, f.commands.Items);
    EXPECT_EQ(f.prompts.shown.back(), "0 duplicate icons has deleted");
    int count = 0;
    // Importing the same file again puts an identical icon at index 1, and Items gets a matching
    // entry for it.
    f.io.ImportFile(f.commands.Library, f.dir / "Globe.ico", count);
    f.commands.Items.AddItems(1, 1);
    int iconsWhenTheEditorLetGo = -1;
    // Records how many icons the library held at the moment the editor was cleared, to check that
    // clearing comes before deleting.
    f.prompts.onClearEditor = [&] { iconsWhenTheEditorLetGo = f.commands.Library.Count(); };
    f.commands.EliminateDuplicates(f.commands.Library, f.commands.Items);
    EXPECT_EQ(f.prompts.shown.back(), "1 duplicate icons has deleted");
    EXPECT_EQ(f.commands.Items.Count(), 1);
    EXPECT_EQ(iconsWhenTheEditorLetGo, 2) << "the editor lets go before the duplicate is destroyed";

    std::filesystem::path favourites = f.dir / "favorties.icl";
    // Loading from a file that does not exist leaves the favourites empty.
    f.commands.LoadFavorites(favourites); // none yet
    EXPECT_EQ(f.commands.FavoriteItems.Count(), 0);
    auto copy = std::make_unique<TQVIcon>();
    copy->Assign(*f.commands.Library.Items(0));
    // Added only to Favorites, with no view item. After a save and a fresh load, the view still
    // has one item and the list counts as unmodified.
    f.commands.Favorites.Add(std::move(copy));
    f.commands.SaveFavorites(favourites);
    // A new fixture starts with empty favourites, so the count below can come only from the file.
    TFixture again;
    again.commands.LoadFavorites(favourites);
    EXPECT_EQ(again.commands.FavoriteItems.Count(), 1);
    EXPECT_FALSE(again.commands.Favorites.IsModified());
}

TEST(LibraryCommands, FavouritesComeBackAfterARestart)
{
    // No file yet, or one in the letter case an older version or another system wrote.
    for (std::string existing : {"", "Favorties.icl", "favorties.icl", "FAVORTIES.ICL"}) {
        SCOPED_TRACE(existing);
        TFixture f;
        TProgramHome home(f.dir / "home");
        std::filesystem::create_directory(home.Folder());
        std::vector<std::string> expected;
        if (!existing.empty()) {
            TQVIconList old;
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(16, 16, 4, 1));
            icon->SetName("Old");
            old.Add(std::move(icon));
            // The old favourites file is written under this case's exact spelling.
            ASSERT_TRUE(TQVIcl().SaveToFile(home.Folder() / existing, old));
            expected.push_back("Old");
        }
        f.commands.LoadFavorites(home.FavoritesFile());
        EXPECT_EQ(IconNames(f.commands.Favorites), expected);
        auto star = std::make_unique<TQVIcon>();
        star->AddImage(MakeBmpPage(32, 32, 8, 2));
        star->SetName("Star");
        f.commands.Favorites.Add(std::move(star));
        // The new icon also gets a view item covering its own index only.
        f.commands.FavoriteItems.AddItems(f.commands.Favorites.Count() - 1, f.commands.Favorites.Count() - 1);
        f.commands.SaveFavorites(home.FavoritesFile());

        TFixture restarted;
        // A fresh fixture reloads from the same home: the old icon, if any, comes first, then
        // Star.
        restarted.commands.LoadFavorites(home.FavoritesFile());
        expected.push_back("Star");
        EXPECT_EQ(IconNames(restarted.commands.Favorites), expected);
        EXPECT_EQ(restarted.commands.FavoriteItems.Count(), int(expected.size()));
        // The file keeps its own name; no second spelling appears beside it.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(home.Folder()))
            files.push_back(entry.path().filename().string());
        // Exactly one file may exist. With no earlier file it is Favorties.icl; otherwise the
        // existing spelling is reused, so saving adds no second file in another letter case.
        EXPECT_EQ(files, std::vector<std::string>{existing.empty() ? "Favorties.icl" : existing});
    }
}

TEST(LibraryCommands, OpenFilterOfLibraries)
{
    TFixture f;
    // The filter is a sequence of description and pattern pairs separated by pipes.
    std::string filter = f.commands.BuildLibraryOpenFilter();
    // rfind starting at position 0 can only match at the start, so this checks that the filter
    // begins with the all-files entry.
    EXPECT_EQ(filter.rfind("All support files|*.Icl;*.Ico;*.Cur;*.Ani;*.Exe;*.Dll;*.SPL;*.CPL;*.OCX;*.ILB;*.BMP;*.DIB;", 0),
              0u)
        << filter;
    EXPECT_NE(filter.find("|Icon Library (*.ICL)|*.icl|Icon (*.ICO,*.CUR,*.ANI)|*.ico;*.cur;*.ani|"), std::string::npos);
    EXPECT_NE(filter.find("|Application, Library (*.CPL,*.OCX)|*.CPL;*.OCX|"), std::string::npos);
    EXPECT_EQ(filter.find("Screen Capture"), std::string::npos);
}

TEST(LibraryCommands, AnIclThatOnlyTheIlbReaderReadsIsRewrittenWithoutAsking)
{
    TFixture f;
    // An ILB library under an .icl name.
    TBytes ilb(42, 0);
    // The signature goes into the start of a 42-byte zeroed buffer without its terminating zero.
    // Then come the page size as two bytes, low byte first, the page itself, and bytes spelling
    // Oldy, the name expected back.
    std::copy_n("QVSOFT_TILECRAFT_LIBRARY", 24, ilb.begin());
    ilb[26] = 1;
    ilb[40] = 1;
    TBytes page = MakeBmpPage(16, 16, 4);
    ilb.insert(ilb.end(), {1, 0, std::uint8_t(page.size()), std::uint8_t(page.size() >> 8), 0, 0});
    ilb.insert(ilb.end(), page.begin(), page.end());
    ilb.insert(ilb.end(), {4, 0, 'O', 'l', 'd', 'y'});
    WriteFileBytes(f.dir / "old.icl", ilb);
    // The file opens under its own name and unmodified, even though only the ILB reader understood
    // it.
    ASSERT_TRUE(f.commands.OpenLibrary(f.dir / "old.icl"));
    EXPECT_EQ(f.commands.FileName(), f.dir / "old.icl");
    EXPECT_FALSE(f.commands.IsLibraryModified());
    // Leaving rewrites the file without asking, after which the ICL reader loads it with the name
    // kept.
    ASSERT_TRUE(f.commands.LeaveLibrary());
    EXPECT_TRUE(f.prompts.questions.empty());
    TQVIconList rewritten;
    int count = 0;
    TQVIcl reader;
    ASSERT_TRUE(reader.LoadFromFile(f.dir / "old.icl", rewritten, count)) << reader.LastError; // now a PE library
    EXPECT_EQ(IconNames(rewritten), (std::vector<std::string>{"Oldy"}));
}
