#pragma once
// Hands one library file to a place outside the program: a new mail with the file
// attached (through xdg-email, so the user's mail program shows it for editing), a
// link on the desktop (a freedesktop desktop entry of type Link), or a copy in a
// folder. Each target lives for one send; a send may wait on another program, so the
// program calls it from a worker thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class TSendTo {
public:
    virtual ~TSendTo() = default;
    // fileName: the library's full path; displayName: its file name without folder
    // and extension. A failure keeps its reason in ErrorText.
    virtual bool Send(const std::filesystem::path& fileName, const std::string& displayName) = 0;

    std::string ErrorText;
    std::string DisplayName; // "Mail Receiptor", "Desktop Shortcut", "My Documents"
    // Asked, on the sending thread, before a file is replaced; true means Yes. Unset: No.
    std::function<bool(const std::string& question)> ConfirmOverwrite;
    // Asked while the send waits on another program; true gives up the wait.
    std::function<bool()> StopRequested;
};

class TSendTo_Email : public TSendTo {
public:
    // No recipient: the user fills it in the mail program.
    explicit TSendTo_Email(std::string recipient = {});
    // Fails with "MAPI failed" when xdg-email is missing or reports a failure.
    bool Send(const std::filesystem::path& fileName, const std::string& displayName) override;
    std::string Recipient;
};

// Mails the library to the project's library submission address.
class TSendTo_PixelScout : public TSendTo_Email {
public:
    TSendTo_PixelScout();
};

class TSendTo_DesktopShortcut : public TSendTo {
public:
    TSendTo_DesktopShortcut(); // the user's desktop folder
    // Writes "Shortcut to NAME.desktop"; fails with "Create desktop shortcut failed".
    bool Send(const std::filesystem::path& fileName, const std::string& displayName) override;
    std::filesystem::path DesktopFolder;
};

class TSendTo_Folder : public TSendTo {
public:
    explicit TSendTo_Folder(std::filesystem::path folder);
    // An existing copy is replaced only when ConfirmOverwrite answers Yes; any other
    // answer ends the send as a success. Fails with "Copy file failed".
    bool Send(const std::filesystem::path& fileName, const std::string& displayName) override;
    std::filesystem::path TargetFolder;
};

class TSendTo_MyDocument : public TSendTo_Folder {
public:
    TSendTo_MyDocument(); // the user's documents folder
};

// The target for a key of the pane's commands: "email", "desktop", "mydoc"; any other
// key (the pane passes "release") mails the submission address.
std::unique_ptr<TSendTo> CreateSendTo(const std::string& key);
