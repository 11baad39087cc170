/*
 * Chooses the program's home folder once, when a TProgramHome is built, and gives each of its
 * files as that folder joined with a fixed name. Two names are looked up on the disk each time
 * they are asked for, so that an existing entry is matched whatever its letter case.
 */
#include "platform/ProgramHome.h"

#include "common/Text.h"
#include "platform/XdgFolders.h"

#include <cstdlib>
#include <system_error>

namespace {
const char* const kSettingsName = "VexilonPro.ini";

std::filesystem::path DefaultFolder()
{
    // An empty VEXILON_HOME counts as unset.
    if (const char* home = std::getenv("VEXILON_HOME"); home && *home)
        return home;
    std::error_code error;
    // If the executable's link cannot be read, or the check for the settings file fails, the
    // search falls through to the data home.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(executable.parent_path() / kSettingsName, error))
        return executable.parent_path();
    return XdgDataHome() / "VexilonPro";
}

// The entry of the folder whose name is name but for letter case: the exact spelling
// first, else the first in name order; the exact spelling when there is none.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::path exact = folder / name;
    std::error_code error;
    // The exact spelling is tried first, so no listing is made when it exists.
    if (std::filesystem::exists(exact, error))
        return exact;
    std::filesystem::path found;
    // An unreadable or missing folder ends the search, and the exact spelling is answered.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (SameTextIgnoringCase(entry->path().filename().string(), name) && (found.empty() || entry->path() < found))
            found = entry->path();
    return found.empty() ? exact : found;
}
}

TProgramHome::TProgramHome() : folder_(DefaultFolder()) {}

std::filesystem::path TProgramHome::SettingsFile() const { return folder_ / kSettingsName; }
std::filesystem::path TProgramHome::FavoritesFile() const { return FindIgnoringCase(folder_, "Favorties.icl"); }
std::filesystem::path TProgramHome::LibraryFolder() const { return folder_ / "Library"; }
std::filesystem::path TProgramHome::LibraryListFile() const { return folder_ / "VexilonPro.l40"; }
std::filesystem::path TProgramHome::LibraryListBackup() const { return folder_ / "VexilonPro.b40"; }
std::filesystem::path TProgramHome::OldLibraryListFile() const { return folder_ / "VexilonPro.l35"; }
std::filesystem::path TProgramHome::OldLibraryListBackup() const { return folder_ / "VexilonPro.b35"; }
std::filesystem::path TProgramHome::LegacyLibraryList() const { return folder_ / "VexilonPro.lst"; }
std::filesystem::path TProgramHome::LegacyLibrarySettings() const { return FindIgnoringCase(folder_, "PixelScout.ini"); }
std::filesystem::path TProgramHome::FavoritesFolder() const { return folder_ / "Favorites"; }
std::filesystem::path TProgramHome::CacheFolder() const { return folder_ / "Cache"; }
std::filesystem::path TProgramHome::ServerListFile() const { return folder_ / "site.sp"; }
