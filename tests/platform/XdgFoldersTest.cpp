/*
 * Checks that XdgUserDir reads a directory from user-dirs.dirs in the test home's config folder:
 * "$HOME" is expanded, escaped quotes are unescaped and leading spaces are allowed. A relative
 * path, a commented line or another key falls back to the home folder joined with the given name,
 * as does a missing file.
 */
#include "platform/XdgFolders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

TEST(XdgFolders, UserDirsComeFromTheConfigFolder)
{
    TXdgHomes homes;
    const std::filesystem::path home = std::getenv("HOME");
    struct TCase {
        const char* line;
        std::filesystem::path expected;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", home / "Schreibtisch"},
        {"  XDG_DESKTOP_DIR=\"/data/my desk\"", "/data/my desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/say \\\"hi\\\"\"", home / "say \"hi\""},
        {"XDG_DESKTOP_DIR=\"$HOME\"", home},
        {"XDG_DESKTOP_DIR=\"relative/desk\"", home / "Desktop"}, // unusable: the fallback
        {"# XDG_DESKTOP_DIR=\"/commented\"", home / "Desktop"},
        {"XDG_DOCUMENTS_DIR=\"/docs\"", home / "Desktop"},
    };
    std::filesystem::create_directories(homes.dir / "config");
    for (const TCase& c : cases) {
        // Each case rewrites the file with a comment line followed by its single line.
        std::ofstream(homes.dir / "config/user-dirs.dirs") << "# written by a test\n" << c.line << "\n";
        EXPECT_EQ(XdgUserDir("DESKTOP", "Desktop"), c.expected) << c.line;
    }
    std::filesystem::remove(homes.dir / "config/user-dirs.dirs");
    EXPECT_EQ(XdgUserDir("DOCUMENTS", "Documents"), home / "Documents");
}
