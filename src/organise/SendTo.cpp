/*
 * Carries out each send target: the mail target runs xdg-email with the file attached, the desktop
 * target writes a Link desktop entry whose URL is the file's escaped file: URL, and the folder
 * target copies the file's bytes into its folder. Each Send runs its work as a lambda through
 * CatchAtEdge with ErrorText, and a Fail inside it is what makes the send fail with that text. The
 * derived targets change only the recipient or folder and the display name. CreateSendTo turns a
 * command key into a new target.
 */
#include "organise/SendTo.h"

#include "common/Error.h"
#include "common/ProjectAddresses.h"
#include "platform/MappedFile.h"
#include "platform/RunProgram.h"
#include "platform/SafeSave.h"
#include "platform/XdgFolders.h"

#include <cstdio>

namespace {
// A relative path is made absolute against the current folder; when that fails, the path is used
// as it was given.
std::filesystem::path FullPath(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(file, error);
    return error ? file : full;
}

// A file: URL of a full path, every byte outside the unreserved set escaped.
std::string FileUrl(const std::filesystem::path& file)
{
    std::string url = "file://";
    // Works on the bytes of the narrow path string, so a multi-byte character becomes one escape
    // per byte; a space, for instance, becomes %20.
    for (unsigned char c : file.string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

// A desktop entry's string value: backslashes and line breaks escaped, a leading
// space kept.
std::string DesktopEntryValue(const std::string& text)
{
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Example: " a<tab>b" becomes "\sa\tb"; only a space at index 0 is escaped, and inner
        // spaces stay as they are.
        value += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t"
                 : c == ' ' && i == 0 ? "\\s" : std::string(1, c);
    }
    return value;
}

void Save(const std::filesystem::path& target, const std::string& text)
{
    SaveFileAtomically(target, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
}

TSendTo_Email::TSendTo_Email(std::string recipient) : Recipient(std::move(recipient))
{
    DisplayName = "Mail Receiptor";
}

bool TSendTo_Email::Send(const std::filesystem::path& fileName, const std::string& displayName)
{
    return CatchAtEdge(ErrorText, [&] {
        std::vector<std::string> arguments{"xdg-email", "--utf8",
                                           "--subject", "Icon library: " + displayName,
                                           "--body", "Icon library: " + displayName + "    File name: " + fileName.filename().string(),
                                           "--attach", FullPath(fileName).string()};
        if (!Recipient.empty())
            arguments.push_back(Recipient);
        // Any non-zero status from RunProgram fails the send; RunProgram also gets StopRequested
        // so it can give up the wait.
        if (RunProgram(arguments, StopRequested) != 0)
            Fail("MAPI failed");
    });
}

TSendTo_PixelScout::TSendTo_PixelScout() : TSendTo_Email(std::string(kLibrarySubmissionMail)) {}

TSendTo_DesktopShortcut::TSendTo_DesktopShortcut() : DesktopFolder(XdgUserDir("DESKTOP", "Desktop"))
{
    DisplayName = "Desktop Shortcut";
}

bool TSendTo_DesktopShortcut::Send(const std::filesystem::path& fileName, const std::string& displayName)
{
    return CatchAtEdge(ErrorText, [&] {
        // Example: displayName "Tools" gives the file "Shortcut to Tools.desktop" in
        // DesktopFolder, with Name "Shortcut to Tools"; the escaping applies to the Name value
        // only, not to the file name.
        std::string name = "Shortcut to " + displayName;
        std::string entry = "[Desktop Entry]\n"
                            "Type=Link\n"
                            "Name=" + DesktopEntryValue(name) + "\n"
                            "URL=" + FileUrl(FullPath(fileName)) + "\n";
        // Save's own error gives way to the command's fixed text; Fail is called in the handler,
        // so its error leaves this try.
        try {
            Save(DesktopFolder / (name + ".desktop"), entry);
        } catch (const EVexilonError&) {
            Fail("Create desktop shortcut failed");
        }
    });
}

TSendTo_Folder::TSendTo_Folder(std::filesystem::path folder) : TargetFolder(std::move(folder))
{
    DisplayName = TargetFolder.filename().string();
}

bool TSendTo_Folder::Send(const std::filesystem::path& fileName, const std::string&)
{
    return CatchAtEdge(ErrorText, [&] {
        std::filesystem::path target = TargetFolder / fileName.filename();
        std::error_code error;
        // An error while checking counts as no file, so the copy goes ahead without asking;
        // returning from the lambda without Fail keeps the send a success.
        if (std::filesystem::exists(target, error) &&
            !(ConfirmOverwrite && ConfirmOverwrite("The destination file already exists. Do you want to overwrite it?")))
            return;
        // Through a scratch file and a rename, so a failed copy never leaves half a
        // library where a good one was (even when the target is the file itself).
        try {
            TMappedFile source(fileName);
            SaveFileAtomically(target, source.Bytes());
        } catch (const EVexilonError&) {
            Fail("Copy file failed");
        }
    });
}

TSendTo_MyDocument::TSendTo_MyDocument() : TSendTo_Folder(XdgUserDir("DOCUMENTS", "Documents"))
{
    DisplayName = "My Documents";
}

std::unique_ptr<TSendTo> CreateSendTo(const std::string& key)
{
    // Each call makes a new target owned by the caller; keys are compared exactly, so "Email"
    // falls through to the submission mail.
    if (key == "email")
        return std::make_unique<TSendTo_Email>();
    if (key == "desktop")
        return std::make_unique<TSendTo_DesktopShortcut>();
    if (key == "mydoc")
        return std::make_unique<TSendTo_MyDocument>();
    return std::make_unique<TSendTo_PixelScout>();
}
