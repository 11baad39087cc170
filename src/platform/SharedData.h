#pragma once
// The read-only data shipped with the program (help pages and the like), found from
// the executable: share/vexilon-pro beside the executable's bin folder, as an install
// lays it out and as the build tree mirrors it.
#include <filesystem>

std::filesystem::path SharedDataFolder();
// The start page of the help.
std::filesystem::path HelpIndexFile();
