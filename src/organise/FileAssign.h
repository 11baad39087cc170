#pragma once
// TFileAssign: the desktop's registration of one file extension, kept the freedesktop
// way under the user's XDG folders: a shared-mime-info package declares the type
// (its glob and description), a desktop entry holds the "Open" command and the icon,
// and mimeapps.list makes that entry the type's default. Files are written only when
// their content changes.
#include <filesystem>
#include <string>
#include <vector>

struct TShellCmdItem {
    std::string Verb, Caption, Command;
};

class TFileAssign {
public:
    // "spl" and ".spl" name the same extension.
    explicit TFileAssign(const std::string& extension);

    std::string Extension; // with its dot
    std::string TypeIdentifier;
    std::string Description;
    std::string DefaultIcon;
    std::string OpenCommand; // %1 stands for the file
    std::string ErrorText;
    std::vector<TShellCmdItem> Commands; // the other verbs, after a read

    // Fails with "Open key failed" when a piece of the registration is missing.
    bool Read();
    // Fails with "Create key failed" when a file cannot be written; pieces written before stay.
    bool Write();

    // The MIME type that stands for a type identifier: "Vexilon.Library" ->
    // "application/x-vexilon-library".
    static std::string MimeTypeOf(const std::string& typeIdentifier);
};

// The program's own file types: ".ilb" and ".spl", and ".icl" when withIcl, each
// opened by the program. Failures of one type do not stop the others.
void RegisterFileTypes(bool withIcl, const std::filesystem::path& program);
