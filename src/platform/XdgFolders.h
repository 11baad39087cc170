#pragma once
// The user's folders as the freedesktop rules name them: the base folders from
// $XDG_DATA_HOME and $XDG_CONFIG_HOME, the desktop and documents folders from
// user-dirs.dirs in the config folder.
#include <filesystem>
#include <string>

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path XdgConfigHome();

// The folder user-dirs.dirs gives for name ("DESKTOP", "DOCUMENTS", ...), read from its
// line XDG_<name>_DIR="$HOME/..." or ="/...". When the file or the line is missing or
// unusable: fallback under the home folder, as the desktop itself does.
std::filesystem::path XdgUserDir(const std::string& name, const std::string& fallback);
