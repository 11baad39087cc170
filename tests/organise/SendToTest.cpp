/*
 * Checks the send targets that CreateSendTo returns: a link entry on the desktop, a copy into the
 * documents folder that asks before replacing, and mail handed to an xdg-email program found on
 * PATH. Each test builds its files in temporary folders and calls TSendTo::Send. It then reads
 * back what landed on disk or what the mail program received, and checks ErrorText when a send
 * fails. The mail tests put their own xdg-email script first on PATH, so its arguments, exit code
 * and lifetime are under the test's control.
 */
#include "organise/SendTo.h"

#include "TestSupport.h"
#include "common/ProjectAddresses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {
// A stand-in xdg-email in its own folder: writes its arguments, one a line, beside
// itself and exits with exitCode.
std::filesystem::path FakeMailTool(const TTempDir& dir, int exitCode)
{
    // The script prints each argument on its own line and sends the whole loop's output to the
    // arguments file beside it, whose path is returned so callers can compare it line by line.
    std::filesystem::path tool = dir / "xdg-email";
    WriteFileText(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (dir / "arguments").string() +
                        "'\nexit " + std::to_string(exitCode) + "\n");
    // Without the execute bit the script could not be started and would look like a missing tool.
    chmod(tool.c_str(), 0755);
    return dir / "arguments";
}
}

TEST(SendTo, DesktopShortcutIsALinkEntryOnTheUsersDesktop)
{
    TUserDirs dirs;
    TTempDir libraries;
    std::filesystem::path library = libraries / "My Icons #1" / "Toolbar.icl";
    std::filesystem::create_directories(library.parent_path());
    WriteFileText(library, "library");
    std::unique_ptr<TSendTo> send = CreateSendTo("desktop");
    EXPECT_EQ(send->DisplayName, "Desktop Shortcut");
    ASSERT_TRUE(send->Send(library, "Toolbar")) << send->ErrorText;
    // The folder name "My Icons #1" checks URL escaping: a space becomes %20 and # becomes %23,
    // while the slashes stay as they are.
    std::string url = "file://" + libraries.Path().string() + "/My%20Icons%20%231/Toolbar.icl";
    EXPECT_EQ(ReadFileText(dirs.desktop / "Shortcut to Toolbar.desktop"),
              "[Desktop Entry]\nType=Link\nName=Shortcut to Toolbar\nURL=" + url + "\n");

    // A desktop folder that is not there cannot take the link.
    std::filesystem::remove_all(dirs.desktop);
    // A fresh sender is used after the desktop folder is removed, so the failure and its ErrorText
    // come from this send alone.
    send = CreateSendTo("desktop");
    EXPECT_FALSE(send->Send(library, "Toolbar"));
    EXPECT_EQ(send->ErrorText, "Create desktop shortcut failed");
}

TEST(SendTo, CopyToDocumentsAsksBeforeReplacing)
{
    TUserDirs dirs;
    TTempDir libraries;
    WriteFileText(libraries / "Toolbar.icl", "new library");
    struct TCase {
        bool yes;
        const char* kept;
    } cases[] = {{false, "old library"}, {true, "new library"}};
    for (const TCase& c : cases) {
        // Removing the earlier copy makes every case start with a send that creates the file,
        // which must not ask anything.
        std::filesystem::remove(dirs.documents / "Toolbar.icl");
        std::unique_ptr<TSendTo> send = CreateSendTo("mydoc");
        EXPECT_EQ(send->DisplayName, "My Documents");
        std::vector<std::string> questions;
        // The callback records each question and answers with the case's choice, so the test can
        // check both how many questions came and what the answer did.
        send->ConfirmOverwrite = [&](const std::string& question) {
            questions.push_back(question);
            return c.yes;
        };
        ASSERT_TRUE(send->Send(libraries / "Toolbar.icl", "Toolbar")) << send->ErrorText;
        EXPECT_EQ(ReadFileText(dirs.documents / "Toolbar.icl"), "new library"); // a new copy needs no question
        EXPECT_TRUE(questions.empty());

        // With the old file back in place, the second send must ask exactly once: No keeps "old
        // library" and Yes replaces it.
        WriteFileText(dirs.documents / "Toolbar.icl", "old library");
        ASSERT_TRUE(send->Send(libraries / "Toolbar.icl", "Toolbar")) << send->ErrorText;
        EXPECT_EQ(questions, std::vector<std::string>{"The destination file already exists. Do you want to overwrite it?"});
        EXPECT_EQ(ReadFileText(dirs.documents / "Toolbar.icl"), c.kept) << "yes: " << c.yes;
    }
    // Unasked counts as No.
    TSendTo_Folder unasked(dirs.documents);
    WriteFileText(dirs.documents / "Toolbar.icl", "old library");
    // With no ConfirmOverwrite set, Send still returns true and leaves the old file, so declining
    // a replace is not a failure.
    EXPECT_TRUE(unasked.Send(libraries / "Toolbar.icl", "Toolbar"));
    EXPECT_EQ(ReadFileText(dirs.documents / "Toolbar.icl"), "old library");

    TSendTo_Folder missing(dirs.documents);
    // A source that does not exist makes Send return false with this ErrorText.
    EXPECT_FALSE(missing.Send(libraries / "Gone.icl", "Gone"));
    EXPECT_EQ(missing.ErrorText, "Copy file failed");
}

TEST(SendTo, MailHandsTheLibraryToXdgEmail)
{
    TTempDir tools, libraries;
    std::filesystem::path library = libraries / "Toolbar.icl";
    WriteFileText(library, "library");
    std::filesystem::path arguments = FakeMailTool(tools, 0);
    TPathFirst path(tools.Path());
    // The subject and body come from the name "Toolbar", the file name in the body from the path,
    // and the attachment is the full library path.
    const std::vector<std::string> common{"--utf8", "--subject", "Icon library: Toolbar",
                                          "--body", "Icon library: Toolbar    File name: Toolbar.icl",
                                          "--attach", library.string()};
    struct TCase {
        const char* key;
        std::string recipient;
    } cases[] = {{"email", ""}, {"release", std::string(kLibrarySubmissionMail)}, {"anything", std::string(kLibrarySubmissionMail)}};
    for (const TCase& c : cases) {
        // Deleting the arguments file first keeps a file from an earlier case from passing this
        // one.
        std::filesystem::remove(arguments);
        std::unique_ptr<TSendTo> send = CreateSendTo(c.key);
        EXPECT_EQ(send->DisplayName, "Mail Receiptor");
        ASSERT_TRUE(send->Send(library, "Toolbar")) << c.key << ": " << send->ErrorText;
        std::string expected;
        for (const std::string& argument : common)
            expected += argument + "\n";
        if (!c.recipient.empty())
            expected += c.recipient + "\n";
        EXPECT_EQ(ReadFileText(arguments), expected) << c.key;
    }
}

TEST(SendTo, MailFailsWithoutAWorkingMailTool)
{
    TTempDir failing, libraries;
    WriteFileText(libraries / "Toolbar.icl", "library");
    FakeMailTool(failing, 3); // xdg-email: no mail program found
    TTempDir empty;
    const char* saved = std::getenv("PATH");
    // PATH may be unset, so a null result becomes an empty string to restore afterwards.
    std::string savedPath = saved ? saved : "";
    // Both a tool that exits with 3 and a PATH with no xdg-email at all must give false and "MAPI
    // failed".
    for (const std::filesystem::path& path : {failing.Path(), empty.Path()}) {
        setenv("PATH", path.c_str(), 1); // the empty folder: no xdg-email at all
        TSendTo_Email send;
        EXPECT_FALSE(send.Send(libraries / "Toolbar.icl", "Toolbar")) << path;
        EXPECT_EQ(send.ErrorText, "MAPI failed");
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST(SendTo, MailStopsWaitingForAnOpenMailProgramWhenAsked)
{
    TTempDir tools, libraries;
    WriteFileText(libraries / "Toolbar.icl", "library");
    // A mail program that stays open, away from the test's output, and says who it is.
    std::filesystem::path started = tools / "started";
    // The script writes its pid to a ".new" file and renames it, so a reader never sees a
    // half-written pid; exec sleep keeps that same pid for the running program.
    WriteFileText(tools / "xdg-email", "#!/bin/sh\nexec >/dev/null 2>&1\necho $$ > '" + started.string() +
                                       ".new'\nmv '" + started.string() + ".new' '" + started.string() +
                                       "'\nexec sleep 60\n");
    chmod((tools / "xdg-email").c_str(), 0755);
    TPathFirst path(tools.Path());
    TSendTo_Email send;
    // Stop is requested as soon as the pid file appears, so Send gives up while the program is
    // still sleeping.
    send.StopRequested = [&] { return std::filesystem::exists(started); };
    EXPECT_FALSE(send.Send(libraries / "Toolbar.icl", "Toolbar")); // returns while the program still runs
    pid_t program = std::stoi(ReadFileText(started));
    // With WNOHANG, waitpid returns 0 only for a child of this process that has not yet exited.
    EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0); // still running
    // The program is killed and reaped so that no sleeping process outlives the test.
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
}
