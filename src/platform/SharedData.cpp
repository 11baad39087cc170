/*
 * Finds the shipped data two folders above the executable's link target; if the link cannot be
 * read, the result is the relative path share/vexilon-pro.
 */
#include "platform/SharedData.h"

#include <system_error>

std::filesystem::path SharedDataFolder()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return executable.parent_path().parent_path() / "share" / "vexilon-pro";
}

std::filesystem::path HelpIndexFile() { return SharedDataFolder() / "help" / "index.html"; }
