#include "platform/ProgramHome.h"

#include <cstdlib>
#include <system_error>

std::filesystem::path ProgramHome()
{
    if (const char* home = std::getenv("VEXILON_HOME"); home && *home)
        return home;
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(executable.parent_path() / "VexilonPro.ini", error))
        return executable.parent_path();
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "VexilonPro";
    const char* user = std::getenv("HOME");
    return std::filesystem::path(user ? user : ".") / ".local" / "share" / "VexilonPro";
}

std::filesystem::path SettingsFile() { return ProgramHome() / "VexilonPro.ini"; }
