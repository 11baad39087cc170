/*
 * Finds the user's base and named folders from the environment and user-dirs.dirs. The base
 * folders read their variable through BaseFolder, and XdgUserDir hands each matching line of the
 * file to UserDirValue, which turns the shell-quoted text into a path.
 */
#include "platform/XdgFolders.h"

#include <cstdlib>
#include <fstream>

namespace {
std::filesystem::path HomeFolder()
{
    // With HOME unset, the home folder is the working folder ".".
    const char* home = std::getenv("HOME");
    return home ? home : ".";
}

std::filesystem::path BaseFolder(const char* variable, const char* fallback)
{
    // A variable that is set but empty counts as unset.
    if (const char* value = std::getenv(variable); value && *value)
        return value;
    return HomeFolder() / fallback;
}

// The value of a user-dirs.dirs line: shell quoting taken off and $HOME put in; empty
// when it is neither under the home folder nor absolute.
std::filesystem::path UserDirValue(std::string value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i)
        plain += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
    const std::string home = "$HOME";
    if (plain == home)
        return HomeFolder();
    if (plain.rfind(home + "/", 0) == 0)
        return HomeFolder() / plain.substr(home.size() + 1);
    if (!plain.empty() && plain.front() == '/')
        return plain;
    return {};
}
}

std::filesystem::path XdgDataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path XdgUserDir(const std::string& name, const std::string& fallback)
{
    std::ifstream file(XdgConfigHome() / "user-dirs.dirs");
    const std::string key = "XDG_" + name + "_DIR=";
    std::filesystem::path found;
    for (std::string line; std::getline(file, line);) {
        line.erase(0, line.find_first_not_of(" \t"));
        // Leading blanks are ignored, and a later matching line replaces an earlier one, so the
        // last one wins.
        if (line.rfind(key, 0) == 0)
            found = UserDirValue(line.substr(key.size()));
    }
    return found.empty() ? HomeFolder() / fallback : found;
}
