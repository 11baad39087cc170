/*
 * Checks editing an icon in an outside program. BuildEditorLaunch splits a command into a program
 * and arguments, putting the file's path where the command asks. EditorEntries lists the desktop's
 * applications for ICO files. TIconShellEdit keeps the chosen command in the settings.
 * TShellEditFile writes the icon to a private temporary file and reads the edited result back.
 * Desktop entries go under the user homes from TXdgHomes and under the folders named by
 * XDG_DATA_DIRS and XDG_CONFIG_DIRS.
 */
#include "editor/IconShellEdit.h"

#include "TestSupport.h"
#include "app/Config.h"
#include "convert/IconIO.h"
#include "icon/QVIcon.h"
#include "icon/QVIconList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {
// A desktop entry for an application that opens ICO files.
void WriteEntry(const std::filesystem::path& folder, const std::string& id, const std::string& name,
                const std::string& exec, const std::string& extra = "")
{
    // The entry lists both PNG and the ICO MIME type and names its icon after the id plus "-icon".
    // Extra keys such as Hidden or TryExec are appended as given.
    WriteFileText(folder / "applications" / id, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                                                "\nIcon=" + id + "-icon\nMimeType=image/png;image/vnd.microsoft.icon;\n" +
                                                extra);
}

// Each variable is used as one folder, not as a colon-separated list, so the run sets each to a
// single path.
std::filesystem::path SystemData() { return std::getenv("XDG_DATA_DIRS"); }
std::filesystem::path SystemConfig() { return std::getenv("XDG_CONFIG_DIRS"); }

// The system folders are the run's: what a test puts there goes when it ends.
struct TSystemFolders {
    // Clearing the applications folder and the system mimeapps.list in the destructor keeps one
    // test's entries out of the next. This happens even when an assertion ends the test early.
    ~TSystemFolders()
    {
        std::filesystem::remove_all(SystemData() / "applications");
        std::filesystem::remove(SystemConfig() / "mimeapps.list");
    }
};

// Any refused page fails the test. Modified is cleared last, so later checks on it see only what
// the code under test did.
void Fill(TQVIcon& icon, const std::vector<TBytes>& pages, const std::string& name)
{
    for (const TBytes& page : pages)
        EXPECT_TRUE(icon.AddImage(page));
    icon.SetName(name);
    icon.Modified = false;
}

// Copies a page's raw bytes so pages can be compared by value.
TBytes PageBytes(const TQVIcon& icon, int page)
{
    return TBytes(icon.ImageBits(page), icon.ImageBits(page) + icon.ImageSize(page));
}
}

TEST(BuildEditorLaunch, PutsTheFileWhereTheCommandAsksKeepingLetterCase)
{
    // The folder name has a blank and the file name mixes case. This shows the path reaches the
    // program as one argument with its case kept.
    const std::filesystem::path file = "/tmp/Vexilon Edit/MyIcon.ico";
    struct TCase {
        std::string Command, Program;
        std::vector<std::string> Arguments;
        std::string DisplayName;
    } cases[] = {
        {" \"C:\\Tools\\Ed.exe\" \"%1\" ", "C:\\Tools\\Ed.exe", {file}, "C:\\Tools\\Ed.exe"},
        {"\"/opt/My Tools/IconEd\" --open=%1 --Quiet", "/opt/My Tools/IconEd", {"--open=" + file.string(), "--Quiet"},
         "/opt/My Tools/IconEd"},
        // Chosen through "Other...": the path comes last.
        {"\"/opt/My Tools/IconEd\"", "/opt/My Tools/IconEd", {file}, "IconEd"},
        {"/usr/bin/IconEd -n", "/usr/bin/IconEd", {"-n", file}, "IconEd"},
        // Desktop entries: file codes take the path, others go, %% is a percent sign.
        {"gimp-2.10 %U", "gimp-2.10", {file}, "gimp-2.10"},
        {"inkscape %i %F", "inkscape", {file}, "inkscape"},
        {"ed --title \"100%% \\\"done\\\"\" %f", "ed", {"--title", "100% \"done\"", file}, "ed"},
    };
    // Program, arguments and display name must all match. A code inside an argument, as in
    // --open=%1, is replaced in place. A command with no file code gets the path appended last, as
    // with -n.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        std::optional<TEditorLaunch> launch = BuildEditorLaunch(c.Command, file);
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->Program, c.Program);
        EXPECT_EQ(launch->Arguments, c.Arguments);
        EXPECT_EQ(launch->DisplayName, c.DisplayName);
    }
    // A blank command, or one holding only a file code and no program, gives no launch.
    EXPECT_FALSE(BuildEditorLaunch("  ", file));
    EXPECT_FALSE(BuildEditorLaunch("%f", file));
}

TEST(BuildEditorLaunch, AnUnquotedPathWithBlanksNamesItsProgram)
{
    // The file is created so the unquoted path with a blank names a real program. The launch takes
    // the whole string as the program and appends the icon path.
    TTempDir dir;
    std::filesystem::path program = dir / "Icon Editor";
    WriteFileText(program, "#!/bin/sh\n");
    std::optional<TEditorLaunch> launch = BuildEditorLaunch(program.string(), "/tmp/a.ico");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->Program, program.string());
    EXPECT_EQ(launch->Arguments, std::vector<std::string>{"/tmp/a.ico"});
}

TEST(IcoEditors, TheDesktopDefaultComesFirstAndRunsOnTheFile)
{
    TXdgHomes homes;
    TSystemFolders system;
    std::filesystem::path data = homes.dir / "data";
    WriteEntry(SystemData(), "viewer.desktop", "Picture Viewer", "viewer %U");
    WriteEntry(SystemData(), "org.example.IconEd.desktop", "Icon Ed", "/opt/iconed/bin/iconed --edit %f");
    // The user's own entry hides the system's of the same id.
    WriteEntry(data, "viewer.desktop", "Picture Viewer", "viewer", "Hidden=true\n");
    WriteEntry(SystemData(), "painter.desktop", "Painter", "painter %F --caption %c");
    // TryExec names a program that does not exist, so this entry is left out of the list.
    WriteEntry(SystemData(), "gone.desktop", "Gone", "gone %f", "TryExec=/nonexistent/gone\n");
    // The user's mimeapps.list lists this id under Removed Associations, so it is dropped too.
    WriteEntry(SystemData(), "removed.desktop", "Removed", "removed %f");
    WriteFileText(SystemConfig() / "mimeapps.list",
              "[Default Applications]\nimage/vnd.microsoft.icon=painter.desktop\n");
    // The user's defaults name a missing id before IconEd. The missing one is skipped, so IconEd
    // comes first, ahead of the system default Painter.
    WriteFileText(homes.dir / "config/mimeapps.list",
              "[Default Applications]\nimage/vnd.microsoft.icon=missing.desktop;org.example.IconEd.desktop;\n"
              "[Removed Associations]\nimage/vnd.microsoft.icon=removed.desktop;\n");

    // Starts at -2 so the check below shows that EditorEntries set it. An empty current command
    // selects the first entry.
    int selected = -2;
    std::vector<TEditorEntry> entries = EditorEntries("", selected);
    // Of the six entries, only IconEd and Painter remain. Viewer is hidden by the user's copy,
    // gone fails TryExec, removed is removed, and missing has no file.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(entries[0].Caption, "Icon Ed");
    EXPECT_EQ(entries[0].Icon, "org.example.IconEd.desktop-icon");
    EXPECT_EQ(entries[1].Caption, "Painter");
    // %c becomes the entry's name in quotes, while %F is kept for BuildEditorLaunch to fill in.
    EXPECT_EQ(entries[1].Command, "painter %F --caption \"Painter\"");

    std::optional<TEditorLaunch> launch = BuildEditorLaunch(entries[0].Command, "/tmp/Edit/Folder.ico");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->Program, "/opt/iconed/bin/iconed");
    EXPECT_EQ(launch->Arguments, (std::vector<std::string>{"--edit", "/tmp/Edit/Folder.ico"}));

    // The current command is found without regard to case, or added after the others.
    EditorEntries(" /OPT/iconed/bin/iconed --edit %f", selected);
    EXPECT_EQ(selected, 0);
    // An unknown command becomes a third entry, captioned with its program's file name and
    // selected.
    entries = EditorEntries("\"/usr/local/bin/My Editor\" \"%1\"", selected);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(entries[2].Caption, "My Editor");
    // A program browsed to is added once, quoted.
    EXPECT_EQ(AddEditorProgram(entries, "/home/me/bin/Ico Tool"), 3);
    EXPECT_EQ(entries[3].Command, "\"/home/me/bin/Ico Tool\"");
    EXPECT_EQ(entries[3].Caption, "Ico Tool");
    EXPECT_EQ(AddEditorProgram(entries, "/home/me/bin/Ico Tool"), 3);
    EXPECT_EQ(entries.size(), 4u);
    // Whatever the program's name holds, the command runs that program on the file.
    for (std::string program : {"/opt/100%1 \"Ed\"/$HOME`x`\\", "/opt/%f %%"}) {
        int index = AddEditorProgram(entries, program);
        std::optional<TEditorLaunch> added = BuildEditorLaunch(entries[std::size_t(index)].Command, "/tmp/a.ico");
        ASSERT_TRUE(added) << program;
        EXPECT_EQ(added->Program, program);
        EXPECT_EQ(added->Arguments, std::vector<std::string>{"/tmp/a.ico"});
    }
}

TEST(IconShellEdit, KeepsTheChosenEditorAndFollowsTheDesktopDefault)
{
    TXdgHomes homes;
    TTempDir dir;
    WriteEntry(homes.dir / "data", "iconed.desktop", "Icon Ed", "iconed %f");
    // The default is set for image/x-icon, and the editor still finds the entry through it.
    WriteFileText(homes.dir / "config/mimeapps.list", "[Default Applications]\nimage/x-icon=iconed.desktop\n");
    {
        TConfig config(dir / "VexilonPro.ini");
        {
            TIconShellEdit editor(config);
            // With nothing saved, the command comes from the desktop default entry. Both action
            // texts are built from that entry's name.
            EXPECT_EQ(editor.Command, "iconed %f");
            EXPECT_EQ(editor.ActionCaption(), "Shell Edit with Icon Ed");
            EXPECT_EQ(editor.ActionHint(), "Edit the currently selected icon with Icon Ed");
            editor.Save();
        }
        // Taken from the desktop, so not pinned in the settings.
        EXPECT_EQ(config.GetString("Shell", "EditWith"), "");
        // Values in the settings take the place of the desktop default and are trimmed of outer
        // blanks when read.
        config.SetString("Shell", "EditWith", "  \"/opt/Ed\" \"%1\" ");
        config.SetString("Shell", "EditWithCaption", " Ed ");
        {
            TIconShellEdit editor(config);
            EXPECT_EQ(editor.Command, "\"/opt/Ed\" \"%1\"");
            EXPECT_EQ(editor.Caption, "Ed");
            editor.Save();
        }
        // Writes the file so the reread below sees what the editor's Save stored.
        ASSERT_TRUE(config.Save());
    }
    TConfig reread(dir / "VexilonPro.ini");
    EXPECT_EQ(reread.GetString("Shell", "EditWith"), "\"/opt/Ed\" \"%1\"");
    EXPECT_EQ(reread.GetString("Shell", "EditWithCaption"), "Ed");

    // With no desktop default and no saved command, both action texts end in "..." where a name
    // would go.
    std::filesystem::remove(homes.dir / "config/mimeapps.list");
    std::filesystem::remove(homes.dir / "data/applications/iconed.desktop");
    TConfig empty(dir / "Empty.ini");
    TIconShellEdit none(empty);
    EXPECT_EQ(none.ActionCaption(), "Shell Edit with ...");
    EXPECT_EQ(none.ActionHint(), "Edit the currently selected icon with ...");
}

// The temporary folder holds TIconIO's settings file. TScopedTmpDir gives the folder that
// TShellEditFile is checked to create its own folder in.
class ShellEditFileTest : public testing::Test {
protected:
    void SetUp() override { io.Initialize(dir / "VexilonPro.ini"); }
    TTempDir dir;
    TScopedTmpDir tmp;
    TIconIO io;
};

TEST_F(ShellEditFileTest, FewerPagesComeBackAsFewerPagesUnderTheIconsName)
{
    TQVIcon icon;
    Fill(icon, {MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8), MakeBmpPage(48, 48, 32)}, "Folder Open");
    std::filesystem::path folder;
    {
        // The file object is scoped so that removal of its folder can be checked after the block.
        TShellEditFile file;
        ASSERT_TRUE(file.Write(icon, "Tools")) << file.LastError;
        folder = file.File().parent_path();
        // The name is the icon's name without its blank, plus .ico. The file sits in a folder made
        // with mode 0700 directly under the temporary folder.
        EXPECT_EQ(file.File().filename(), "FolderOpen.ico");
        EXPECT_EQ(folder.parent_path(), tmp.dir.Path());
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        TQVIconList written;
        int count = 0;
        // Importing the written file shows all three pages were saved byte for byte.
        ASSERT_TRUE(io.ImportFile(written, file.File(), count)) << io.LastError;
        ASSERT_EQ(written.Count(), 1);
        ASSERT_EQ(written.Items(0)->ImageCount(), 3);
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(PageBytes(*written.Items(0), page), PageBytes(icon, page));

        // Overwriting the file with one 32 x 32 page stands for the outside editor's save.
        // ReadBack replaces the icon's pages with it, keeps the icon's name and marks it modified.
        TBytes edited = MakeBmpPage(32, 32, 24, 7);
        WriteFileBytes(file.File(), MakeIconFile({edited}));
        ASSERT_TRUE(file.ReadBack(io, icon)) << file.LastError;
        ASSERT_EQ(icon.ImageCount(), 1);
        EXPECT_EQ(PageBytes(icon, 0), edited);
        EXPECT_EQ(icon.Name(), "Folder Open");
        EXPECT_TRUE(icon.Modified);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ShellEditFileTest, AnUnreadableFileLeavesTheIconAsItWas)
{
    TQVIcon icon;
    Fill(icon, {MakeBmpPage(16, 16, 8)}, " ");
    TBytes before = PageBytes(icon, 0);
    TShellEditFile file;
    ASSERT_TRUE(file.Write(icon, "Tools")) << file.LastError;
    // No usable name: the library's name and 0.
    EXPECT_EQ(file.File().filename(), "Tools0.ico");
    // Bytes that are not an icon make ReadBack fail with a message. The page, its bytes and
    // Modified stay as they were.
    WriteFileBytes(file.File(), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});
    EXPECT_FALSE(file.ReadBack(io, icon));
    EXPECT_FALSE(file.LastError.empty());
    ASSERT_EQ(icon.ImageCount(), 1);
    EXPECT_EQ(PageBytes(icon, 0), before);
    EXPECT_FALSE(icon.Modified);
}

TEST_F(ShellEditFileTest, AKeptFileStaysForTheEditorThatStillRuns)
{
    TQVIcon icon;
    Fill(icon, {MakeBmpPage(16, 16, 8)}, "Kept");
    std::filesystem::path written;
    {
        TShellEditFile file;
        ASSERT_TRUE(file.Write(icon, "Tools"));
        written = file.File();
        // After Keep, the destructor leaves the file in place, so the test removes the folder
        // itself.
        file.Keep();
    }
    EXPECT_TRUE(std::filesystem::exists(written));
    std::filesystem::remove_all(written.parent_path());
}
