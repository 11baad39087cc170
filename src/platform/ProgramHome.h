#pragma once
// The folder of the program's own files and the name of every file in it, each made
// here once so that all callers agree on it.
#include <filesystem>

class TProgramHome {
public:
    // $VEXILON_HOME when set; else the executable's folder when a VexilonPro.ini stands
    // there (a portable install); else $XDG_DATA_HOME/VexilonPro
    // (~/.local/share/VexilonPro). Not created here.
    TProgramHome();
    explicit TProgramHome(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path SettingsFile() const;
    // The favourites library. Its name is matched without regard to letter case, so a
    // file that exists under another case is the one read and rewritten.
    std::filesystem::path FavoritesFile() const;
    // The default home of library files.
    std::filesystem::path LibraryFolder() const;
    // The library tree's list file and its backup.
    std::filesystem::path LibraryListFile() const;
    std::filesystem::path LibraryListBackup() const;
    // The older library lists, taken in once and then deleted: the previous version's
    // list and backup, the legacy binary list and the legacy settings list (whose name
    // is matched without regard to letter case).
    std::filesystem::path OldLibraryListFile() const;
    std::filesystem::path OldLibraryListBackup() const;
    std::filesystem::path LegacyLibraryList() const;
    std::filesystem::path LegacyLibrarySettings() const;
    // The user's Internet favourites: shortcut files in sub-folders.
    std::filesystem::path FavoritesFolder() const;
    // Where the downloaded index archives are unpacked.
    std::filesystem::path CacheFolder() const;
    // The index servers of the icon download.
    std::filesystem::path ServerListFile() const;

private:
    std::filesystem::path folder_;
};
