/*
 * Checks reading of shortcut files and of the favorites folder tree. ShortcutUrl receives raw file
 * bytes with a format kind and returns the address, or an empty string. TFavorite loads a folder
 * on disk into subfolders and links, creates subfolders by name, and reports the last refused
 * addition through ErrorText. Captions flattens one level of the tree for comparison.
 */
#include "organise/Favorite.h"
#include "organise/InternetShortcut.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
struct TShortcutCase {
    const char* label;
    std::string bytes;
    TShortcutKind kind;
    std::string url;
};

// Folders come first, marked with "/", then links as "caption=url". The result therefore follows
// the two index ranges, not any mixed order on disk.
std::vector<std::string> Captions(const TFavorite& folder)
{
    std::vector<std::string> captions;
    for (int i = 0; i < folder.FolderCount(); ++i)
        captions.push_back(folder.Folder(i).Name() + "/");
    for (int i = 0; i < folder.LinkCount(); ++i)
        captions.push_back(folder.Link(i).Caption + "=" + folder.Link(i).Url);
    return captions;
}
}

TEST(InternetShortcut, ReadsTheAddressOfEachKindOfFile)
{
    using enum TShortcutKind;
    using namespace std::string_literals;
    // The s suffix makes std::string literals that keep their embedded zero bytes, where a plain
    // char array would end at the first one. The cases cover section and key matching, quoting,
    // the first value winning, damaged text, and byte order marks. Bytes that are not UTF-8 are
    // read as Windows-1252 and converted to UTF-8. UTF-16 is tested in both byte orders, including
    // a surrogate pair. Desktop entries count only with Type=Link, exact key case, and the URL
    // inside the Desktop Entry group.
    const TShortcutCase cases[] = {
        {"plain", "[InternetShortcut]\r\nURL=http://a.example/\r\n", Url, "http://a.example/"},
        {"names in any case, blanks", "[internetshortcut]\n  url =  http://b.example/x?y=1  \n", Url, "http://b.example/x?y=1"},
        {"other sections first", "[DEFAULT]\nBASEURL=http://no/\n[InternetShortcut]\nIconIndex=0\nURL=http://c/\n", Url, "http://c/"},
        {"quoted", "[InternetShortcut]\nURL=\"http://q/\"\n", Url, "http://q/"},
        {"first value wins", "[InternetShortcut]\nURL=http://1/\nURL=http://2/\n", Url, "http://1/"},
        {"URL in another section only", "[Other]\nURL=http://no/\n", Url, ""},
        {"no URL value", "[InternetShortcut]\nIconFile=x.ico\n", Url, ""},
        {"blank URL", "[InternetShortcut]\nURL=   \n", Url, ""},
        {"damaged: no section line", "URL=http://no/\n", Url, ""},
        {"damaged: cut in the section line", "[InternetShort", Url, ""},
        {"damaged: zero bytes end lines", "\0\0[InternetShortcut]\nURL=http://z/\0IconIndex=1\n\0"s, Url, "http://z/"},
        {"empty", "", Url, ""},
        {"UTF-8 mark", "\xEF\xBB\xBF[InternetShortcut]\nURL=http://\xC3\xA4.example/\n", Url, "http://\xC3\xA4.example/"},
        {"Windows-1252", "[InternetShortcut]\nURL=http://x/\xE4\x80\n", Url, "http://x/\xC3\xA4\xE2\x82\xAC"},
        {"UTF-16 little-endian mark",
         "\xFF\xFE[\0I\0n\0t\0e\0r\0n\0e\0t\0S\0h\0o\0r\0t\0c\0u\0t\0]\0\n\0U\0R\0L\0=\0h\0:\0/\0\xE4\0\n\0"s, Url,
         "h:/\xC3\xA4"},
        {"UTF-16 big-endian mark, surrogate pair",
         "\xFE\xFF\0[\0I\0n\0t\0e\0r\0n\0e\0t\0S\0h\0o\0r\0t\0c\0u\0t\0]\0\n\0U\0R\0L\0=\0h\xD8\x3D\xDE\x00"s, Url,
         "h\xF0\x9F\x98\x80"},
        {"desktop link", "[Desktop Entry]\nName=A\nType=Link\nURL=https://d.example/\n", DesktopLink, "https://d.example/"},
        {"desktop link, KDE key and escapes", "[Desktop Entry]\nType=Link\nURL[$e]=https://d/a\\sb\n", DesktopLink, "https://d/a b"},
        {"desktop application", "[Desktop Entry]\nType=Application\nURL=https://no/\nExec=x\n", DesktopLink, ""},
        {"desktop names are exact", "[desktop entry]\ntype=Link\nurl=https://no/\n", DesktopLink, ""},
        {"desktop URL in another group", "[Desktop Entry]\nType=Link\n[Desktop Action a]\nURL=https://no/\n", DesktopLink, ""},
    };
    for (const TShortcutCase& c : cases)
        EXPECT_EQ(ShortcutUrl(c.bytes, c.kind), c.url) << c.label;
}

TEST(Favorite, ReadsTheFolderTreeOfShortcuts)
{
    TTempDir dir;
    std::filesystem::path root = dir / "Favorites";
    WriteFileText(root / "b site.url", "[InternetShortcut]\nURL=http://b/\n");
    WriteFileText(root / "A site.URL", "[InternetShortcut]\nURL=http://a/\n");
    WriteFileText(root / "a SITE.url", "[InternetShortcut]\nURL=http://second/\n"); // same name but for case
    WriteFileText(root / "empty.url", "[InternetShortcut]\nIconIndex=1\n");
    WriteFileText(root / "notes.txt", "[InternetShortcut]\nURL=http://no/\n");
    WriteFileText(root / ".hidden.url", "[InternetShortcut]\nURL=http://no/\n");
    WriteFileText(root / "Work" / "wiki.desktop", "[Desktop Entry]\nType=Link\nURL=http://wiki/\n");
    WriteFileText(root / "Work" / "Deep" / "d.url", "[InternetShortcut]\nURL=http://d/\n");
    WriteFileText(root / "Locked" / "l.url", "[InternetShortcut]\nURL=http://no/\n");
    // With the owner's write permission removed, Load leaves Locked out of the tree.
    std::filesystem::permissions(root / "Locked", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    std::filesystem::create_directory(root / "Empty");
    // Neither the directory link back into Work nor the file link shows in the result.
    std::filesystem::create_directory_symlink(root / "Work", root / "Loop");
    std::filesystem::create_symlink(root / "b site.url", root / "link.url");

    TFavorite favorites(root);
    favorites.Load();
    // Hidden files, other extensions, links and the file with no URL are all skipped.
    EXPECT_EQ(Captions(favorites),
              (std::vector<std::string>{"Empty/", "Work/", "A site=http://a/", "b site=http://b/"}));
    // The caption drops the extension, while FileName keeps it with its letter case.
    EXPECT_EQ(favorites.Link(0).FileName, "A site.URL");
    EXPECT_EQ(favorites.ErrorText(), "URL is empty"); // the last failed addition
    EXPECT_EQ(Captions(favorites.Folder(1)), (std::vector<std::string>{"Deep/", "wiki=http://wiki/"}));
    EXPECT_EQ(favorites.Folder(1).Path(), root / "Work");
    EXPECT_EQ(Captions(favorites.Folder(1).Folder(0)), (std::vector<std::string>{"d=http://d/"}));
    // Each subfolder points back at the object that holds it.
    EXPECT_EQ(favorites.Folder(1).Folder(0).Parent(), &favorites.Folder(1));
    EXPECT_EQ(favorites.Folder(0).FolderCount() + favorites.Folder(0).LinkCount(), 0);
    // Write permission is restored so the temporary folder can be removed, and so Locked shows on
    // the next Load.
    std::filesystem::permissions(root / "Locked", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    // Loading again rebuilds the tree rather than adding to it.
    std::filesystem::remove_all(root / "Work");
    favorites.Load();
    // Empty/, Locked/ (writable again), A site and b site make 4. Appending to the old tree would
    // give more.
    EXPECT_EQ(Captions(favorites).size(), 4u);
}

TEST(Favorite, MissingAndEmptyFoldersGiveARootWithoutChildren)
{
    TTempDir dir;
    // A missing folder, an empty one and an empty path all load into an empty root.
    for (const std::filesystem::path& folder : {dir / "none", dir.Path(), std::filesystem::path()}) {
        TFavorite favorites(folder);
        favorites.Load();
        EXPECT_EQ(favorites.FolderCount() + favorites.LinkCount(), 0) << folder;
    }
}

TEST(Favorite, AddFolderMakesPlainSubFoldersOnly)
{
    TTempDir dir;
    TFavorite favorites(dir / "Favorites");
    std::filesystem::create_directory(dir / "Favorites");
    ASSERT_NE(favorites.AddFolder("News"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Favorites" / "News"));
    // Folder names match without regard to case, so NEWS counts as a duplicate of News.
    EXPECT_EQ(favorites.AddFolder("NEWS"), nullptr);
    EXPECT_EQ(favorites.ErrorText(), "This folder is already exists");
    // Dot names, an empty name and names with a separator are refused before anything is made, so
    // nothing appears outside the favorites folder.
    for (const char* name : {"..", ".", "", "../escaped", "a/b"}) {
        EXPECT_EQ(favorites.AddFolder(name), nullptr) << name;
        EXPECT_EQ(favorites.ErrorText(), "Create favorite folder failed");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
    // A link file that does not exist yields no URL and gets the same text as an empty one.
    EXPECT_FALSE(favorites.AddLink("missing.url"));
    EXPECT_EQ(favorites.ErrorText(), "URL is empty");
    // Only News was created.
    EXPECT_EQ(favorites.FolderCount(), 1);
}
