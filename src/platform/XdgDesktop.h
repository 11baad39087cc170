#pragma once
// The freedesktop files that stand in for the registry's file types: key files
// (desktop entries, mimeapps.list) and the applications that open a MIME type,
// found the way the desktop finds them.
#include "platform/XdgFolders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Groups and keys of a desktop entry or mimeapps.list, in file order.
struct TKeyFile {
    struct TGroup {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Keys;
    };
    std::vector<TGroup> Groups;

    static TKeyFile Parse(const std::string& text);
    // A missing or unreadable file gives an empty key file.
    static TKeyFile Load(const std::filesystem::path& file);
    std::string Get(const std::string& group, const std::string& key) const;
    void Set(const std::string& group, const std::string& key, const std::string& value);
    std::string Text() const;
};

// The text of a file; empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& file);

// One installed application, from its desktop entry.
struct TDesktopApp {
    std::string Id; // the entry's file name, "org.example.Editor.desktop"
    std::filesystem::path File;
    std::string Name, Exec, Icon;
};

// The applications that open any of the MIME types, the default one first: the
// mimeapps.list defaults, then their added associations, then every desktop entry
// that names a type, without removed associations, hidden entries and entries
// without a command. Each application once.
std::vector<TDesktopApp> ApplicationsFor(const std::vector<std::string>& mimeTypes);
// The desktop's default for the types: the first the mimeapps.list files name and
// that is installed; otherwise none.
std::optional<TDesktopApp> DefaultApplicationFor(const std::vector<std::string>& mimeTypes);
