/*
 * Tests for the two dialogs around editing an icon in an outside program: the wait dialog that
 * starts an editor built by BuildEditorLaunch and stays up until that process ends, fails to start
 * or is aborted, and the chooser that lists the applications registered for icon MIME types and
 * backs ExecuteEditWith. Modal dialogs are driven by WhenModal callbacks that act on the dialog
 * once exec has shown it. Scripts written to a temporary folder record their arguments or wait on
 * a flag file, so the tests can see what the editor received and when it ended.
 */
#include "editor/ui/frmShellEdit.h"
#include "editor/ui/frmShellEditWait.h"

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/Config.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>


namespace {
// Writes a shell script and sets its mode to owner read, write and execute only, so it can be
// started directly as a program.
void WriteScript(const std::filesystem::path& file, const std::string& body)
{
    WriteFileText(file, "#!/bin/sh\n" + body);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// With VEXILON_SCREENSHOT_DIR set, the screen with the window up is saved there.
void Screenshot(QWidget* window, const char* name)
{
    // Nothing is saved when the variable is unset or empty, or when the window is never exposed;
    // grabWindow(0) takes the whole screen, not only the window.
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (!folder.isEmpty() && QTest::qWaitForWindowExposed(window))
        window->screen()->grabWindow(0).save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}
}

TEST(ShellEditWait, RunsTheEditorOnTheFileAndEndsWithIt)
{
    TTempDir dir;
    std::filesystem::path editor = dir / "Icon Editor", seen = dir / "seen";
    // The script writes each argument it got followed by '|'; the editor's path holds a blank, so
    // splitting by a shell would show up as extra pieces.
    WriteScript(editor, "printf '%s|' \"$@\" > '" + seen.string() + "'\n");
    std::filesystem::path file = dir / "My Icons/Blue Folder.ico";
    // The program and %1 are quoted in the template; %1 becomes the file's path, so the editor
    // gets two arguments, "--Open" and the path.
    std::optional<TEditorLaunch> launch = BuildEditorLaunch("\"" + editor.string() + "\" --Open \"%1\"", file);
    ASSERT_TRUE(launch);
    TfrmShellEditWait dialog(*launch, "Blue Folder");
    EXPECT_EQ(dialog.windowTitle(), "Wait for");
    EXPECT_EQ(dialog.Notice->text(), QString("You had chosen %1 to edit icon \"Blue Folder\", Vexilon will wait until "
                                             "you end %1")
                                         .arg(QString::fromStdString(editor.string())));
    // exec returns only once the script has exited.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), TfrmShellEditWait::wrEnded);
    // One argument each, letter case and blanks kept: no shell came between.
    EXPECT_EQ(ReadFileText(seen), "--Open|" + file.string() + "|");
}

TEST(ShellEditWait, AProgramThatCannotStartIsNamed)
{
    TEditorLaunch launch{"/nonexistent/IconEd", {"/tmp/a.ico"}, "/nonexistent/IconEd"};
    TfrmShellEditWait dialog(launch, "a");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.Result(), TfrmShellEditWait::wrNotStarted);
    EXPECT_EQ(dialog.ErrorText(), "Create process [/nonexistent/IconEd] failed");
}

TEST(ShellEditWait, BlinksWhileWaitingAndAbortLeavesTheEditorRunning)
{
    TTempDir dir;
    std::filesystem::path editor = dir / "ed", flag = dir / "flag", ended = dir / "ended";
    // The script loops until the flag file exists and then creates the ended file, so it keeps
    // running after the dialog closes until the test makes the flag.
    WriteScript(editor, "while [ ! -e '" + flag.string() + "' ]; do sleep 0.05; done\ntouch '" + ended.string() + "'\n");
    TfrmShellEditWait dialog(*BuildEditorLaunch(editor.string(), dir / "a.ico"), "Folder");
    bool blinked = false;
    WhenModal<TfrmShellEditWait>([&](TfrmShellEditWait& shown) {
        // Blinking shows as the notice's text colour turning red at some moment; qWaitFor keeps
        // processing events until that holds or it times out.
        blinked = QTest::qWaitFor([&] { return shown.Notice->palette().color(QPalette::WindowText) == Qt::red; });
        shown.Notice->repaint();
        Screenshot(&shown, "shell-edit-wait");
        QTest::mouseClick(shown.AbortButton, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(blinked);
    EXPECT_EQ(dialog.Result(), TfrmShellEditWait::wrAborted);
    // Only after the abort is the flag written; the ended file then appearing proves the abort
    // left the editor running.
    WriteFileText(flag, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(ended); }));
}

TEST(ShellEdit, ListsTheIcoApplicationsAndKeepsAChoiceOnlyWhenAskedTo)
{
    TXdgHomes homes;
    TTempDir dir;
    // Two desktop entries, each for a different icon MIME type; mimeapps.list makes the painter
    // entry the default for image/x-icon, which TIconShellEdit takes as its command.
    WriteFileText(homes.dir / "data/applications/iconed.desktop",
              "[Desktop Entry]\nType=Application\nName=Icon Ed\nExec=iconed %f\nMimeType=image/x-icon;\n");
    WriteFileText(homes.dir / "data/applications/painter.desktop",
              "[Desktop Entry]\nType=Application\nName=Painter\nExec=painter %U\nIcon=" + (dir / "none.png").string() +
                  "\nMimeType=image/vnd.microsoft.icon;\n");
    WriteFileText(homes.dir / "config/mimeapps.list", "[Default Applications]\nimage/x-icon=painter.desktop\n");
    TConfig config(dir / "VexilonPro.ini");
    TIconShellEdit editor(config);
    ASSERT_EQ(editor.Command, "painter %U");
    {
        TfrmShellEdit dialog(editor.Command);
        EXPECT_EQ(dialog.windowTitle(), "Edit with");
        // The default program comes first, then the other one.
        ASSERT_EQ(dialog.Programs->count(), 2);
        EXPECT_EQ(dialog.Programs->item(0)->text(), "Painter");
        EXPECT_EQ(dialog.Programs->item(1)->text(), "Icon Ed");
        // An icon that cannot be had gives the program file's.
        for (int row : {0, 1})
            EXPECT_FALSE(dialog.Programs->item(row)->icon().pixmap(32).isNull()) << row;
        EXPECT_EQ(dialog.Programs->currentRow(), 0);
        EXPECT_TRUE(dialog.OkButton->isEnabled());
        // Replacing ChooseProgram keeps the Other button from opening a file dialog; the returned
        // path holds a blank, so the chosen command quotes it.
        dialog.ChooseProgram = [] { return QString("/opt/Tools/Ico Fix"); };
        dialog.show();
        Screenshot(&dialog, "shell-edit");
        QTest::mouseClick(dialog.OtherButton, Qt::LeftButton);
        ASSERT_EQ(dialog.Programs->count(), 3);
        EXPECT_EQ(dialog.Programs->item(2)->text(), "Ico Fix");
        EXPECT_EQ(dialog.Programs->currentRow(), 2);
        ASSERT_TRUE(dialog.Chosen());
        EXPECT_EQ(dialog.Chosen()->Command, "\"/opt/Tools/Ico Fix\"");
    }
    // Row 1 picked without Always returns its command but leaves the stored editor at Painter;
    // with Always it becomes the stored editor and caption.
    struct TCase {
        int Row;
        bool Always;
        std::string Command, EditorCommand, EditorCaption;
    } cases[] = {
        {1, false, "iconed %f", "painter %U", "Painter"},
        {1, true, "iconed %f", "iconed %f", "Icon Ed"},
    };
    for (const TCase& c : cases) {
        WhenModal<TfrmShellEdit>([&](TfrmShellEdit& dialog) {
            dialog.Programs->setCurrentRow(c.Row);
            dialog.AlwaysUse->setChecked(c.Always);
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        });
        std::string command;
        ASSERT_TRUE(ExecuteEditWith(nullptr, editor, command));
        EXPECT_EQ(command, c.Command);
        EXPECT_EQ(editor.Command, c.EditorCommand);
        EXPECT_EQ(editor.Caption, c.EditorCaption);
    }
    // A rejected chooser makes ExecuteEditWith return false and leaves the caller's command string
    // as it was.
    WhenModal<TfrmShellEdit>([](TfrmShellEdit& dialog) { dialog.reject(); });
    std::string command = "unchanged";
    EXPECT_FALSE(ExecuteEditWith(nullptr, editor, command));
    EXPECT_EQ(command, "unchanged");
}
