/*
 * Checks that the test run keeps every home-like environment variable inside the temporary
 * directory, and that TProgramHome places each of its files and folders directly inside its own
 * folder. For the favourites file it also checks the lookup by letter case: an existing file
 * spelled differently is found, and the exact spelling is preferred once it exists.
 */
#include "platform/ProgramHome.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestRun, UsesNoneOfTheUsersFolders)
{
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (const char* name : {"VEXILON_HOME", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        ASSERT_TRUE(value && *value) << name;
        std::filesystem::path relative = std::filesystem::path(value).lexically_relative(temp);
        // A relative path that is empty or "." means the variable is the temporary directory
        // itself, and one starting with ".." lies outside it; both fail.
        EXPECT_FALSE(relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") << name << "=" << value;
        EXPECT_TRUE(std::filesystem::is_directory(value)) << name;
    }
}

TEST(ProgramHome, NamesEveryFileInItsFolder)
{
    TTempDir dir;
    TProgramHome home(dir.Path());
    // A home made without a folder uses the one named by VEXILON_HOME.
    EXPECT_EQ(TProgramHome().Folder(), std::getenv("VEXILON_HOME"));
    const std::pair<std::filesystem::path, const char*> files[] = {
        {home.SettingsFile(), "VexilonPro.ini"},      {home.FavoritesFile(), "Favorties.icl"},
        {home.LibraryFolder(), "Library"},            {home.LibraryListFile(), "VexilonPro.l40"},
        {home.LibraryListBackup(), "VexilonPro.b40"}, {home.OldLibraryListFile(), "VexilonPro.l35"},
        {home.OldLibraryListBackup(), "VexilonPro.b35"}, {home.LegacyLibraryList(), "VexilonPro.lst"},
        {home.LegacyLibrarySettings(), "PixelScout.ini"}, {home.CacheFolder(), "Cache"},
        {home.FavoritesFolder(), "Favorites"},
        {home.ServerListFile(), "site.sp"}};
    for (const auto& [file, name] : files)
        EXPECT_EQ(file, dir / name);
    // The favourites in another letter case are found; the exact spelling wins.
    WriteFileBytes(dir / "FAVORTIES.ICL", {1});
    WriteFileBytes(dir / "favorties.icl", {2});
    // Of the two differently cased files, the upper-case one is the one returned here.
    EXPECT_EQ(home.FavoritesFile(), dir / "FAVORTIES.ICL");
    WriteFileBytes(dir / "Favorties.icl", {3});
    EXPECT_EQ(home.FavoritesFile(), dir / "Favorties.icl");
}
