/*
 * Checks how browser bookmarks are found and read. The places file is located through the profile
 * list, and the places database is read while another SQLite connection still holds it open in
 * write-ahead-log mode. The JSON bookmark file is parsed, and each browser found gets its own tree
 * under the favorites root. The fixtures build real databases and JSON text. Describe and Lines
 * flatten a TBookmarkNode tree into indented lines, so a whole tree compares as one vector.
 */
#include "organise/BrowserBookmarks.h"

#include "common/Error.h"
#include "organise/Favorite.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

namespace {
// The bookmark tree as lines: folders end with "/", bookmarks show "title=url", children indented.
void Describe(const TBookmarkNode& node, const std::string& indent, std::vector<std::string>& lines)
{
    for (const TBookmarkNode& child : node.Children) {
        // A node with an empty URL prints as a folder. A bookmark without a title prints as a bare
        // "=url", like the untitled entry in kPlacesTree.
        lines.push_back(indent + (child.Url.empty() ? child.Title + "/" : child.Title + "=" + child.Url));
        Describe(child, indent + "  ", lines);
    }
}

std::vector<std::string> Lines(const TBookmarkNode& node)
{
    std::vector<std::string> lines;
    // Output starts at the children of the given node, so the root's own title never appears in
    // the lines.
    Describe(node, "", lines);
    return lines;
}

void Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    // A failing ASSERT_EQ returns from Exec only, and the calling test carries on. The failure
    // output shows the SQLite message followed by the statement.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "") << sql;
}

// A places database as Firefox lays it out: the roots by their guids, bookmarks pointing
// at places, a tag folder, a separator, a smart bookmark, and rows whose parents loop.
// With walOnly, the last bookmark stays in the write-ahead log of the connection answered.
sqlite3* MakePlaces(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    // The caller owns the returned connection and must close it. While it stays open, committed
    // rows remain in the -wal file.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Automatic checkpoints are off, so every commit stays in the -wal file while this connection
    // lives. A reader that ignored that file would miss those rows.
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
             "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);"
             "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,"
             " position INTEGER, title LONGVARCHAR, guid TEXT);"
             "INSERT INTO moz_places VALUES (1, 'https://one.example/', 'x'), (2, 'https://two.example/', 'x'),"
             " (3, 'place:sort=8', 'x'), (4, 'https://tagged.example/', 'x'), (5, 'https://wal.example/', 'x');"
             "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'),"
             " (2, 2, NULL, 1, 0, 'menu', 'menu________'), (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'),"
             " (4, 2, NULL, 1, 2, 'tags', 'tags________'), (5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'),"
             " (10, 1, 2, 2, 1, 'Second', 'a'), (11, 1, 1, 2, 0, 'First', 'b'), (12, 3, NULL, 2, 2, NULL, 'c'),"
             " (13, 2, NULL, 3, 0, 'Tools', 'd'), (14, 1, 1, 13, 0, NULL, 'e'), (15, 1, 3, 3, 1, 'Most visited', 'f'),"
             " (16, 2, NULL, 4, 0, 'mytag', 'g'), (17, 1, 4, 16, 0, 'Tagged', 'h'),"
             " (20, 2, NULL, 21, 0, 'Loop A', 'i'), (21, 2, NULL, 20, 0, 'Loop B', 'j');");
    // Row 18 commits as a second transaction of its own, after the rest.
    Exec(db, "INSERT INTO moz_bookmarks VALUES (18, 1, 5, 5, 0, 'In the log', 'k');");
    return db;
}

// Children come in position order, so First (id 11, position 0) precedes Second (id 10, position
// 1). Bookmark 14 has no title, which gives the bare "=url" line. The roots show fixed names
// instead of their stored titles. The separator 12, the place: bookmark 15 and the tags root with
// its children are all absent. Rows 20 and 21, each the other's parent, are unreachable and absent
// too.
const std::vector<std::string> kPlacesTree = {
    "Bookmarks Menu/",    "  First=https://one.example/",       "  Second=https://two.example/",
    "Bookmarks Toolbar/", "  Tools/",   "    =https://one.example/",
    "Other Bookmarks/",   "  In the log=https://wal.example/"};

// The expected output leaves out the url entry that has no url and the non-object value among the
// roots. The empty other root still shows as a folder.
const char* const kChromiumBookmarks = R"({
  "checksum": "0",
  "roots": {
    "bookmark_bar": {"children": [
        {"name": "Site", "type": "url", "url": "https://site.example/"},
        {"children": [{"name": "Inner \u00e4", "type": "url", "url": "https://inner.example/"}], "name": "Folder", "type": "folder"},
        {"name": "No address", "type": "url"}
      ], "name": "Bookmarks bar", "type": "folder"},
    "other": {"children": [], "name": "Other bookmarks", "type": "folder"},
    "sync_transaction_version": "1"
  },
  "version": 1
})";

}

TEST(BrowserBookmarks, FindsThePlacesOfTheDefaultFirefoxProfile)
{
    TTempDir dir;
    std::filesystem::path firefox = dir / "firefox";
    for (const char* profile : {"a.first", "b.marked", "c.installed"})
        WriteFileText(firefox / profile / "places.sqlite", "x");
    WriteFileText(dir / "elsewhere" / "places.sqlite", "x");
    // Each profiles.ini text is paired with the profile folder it must select, or with an empty
    // path. An install section's Default beats a profile marked Default=1, which beats the first
    // profile. IsRelative=0 takes the path as absolute. A listed folder that does not exist, a
    // file without profiles and an empty file all give nothing.
    const std::pair<std::string, std::filesystem::path> cases[] = {
        {"[Profile0]\nPath=a.first\n[Profile1]\nPath=b.marked\nDefault=1\n[Install4F96]\nDefault=c.installed\n",
         firefox / "c.installed"},
        {"[Profile0]\nPath=a.first\n[Profile1]\nPath=b.marked\nDefault=1\n", firefox / "b.marked"},
        {"[General]\nStartWithLastProfile=1\n[Profile0]\nPath=a.first\n[Profile1]\nPath=b.marked\n", firefox / "a.first"},
        {"[Profile0]\nIsRelative=0\nPath=" + (dir / "elsewhere").string() + "\nDefault=1\n", dir / "elsewhere"},
        {"[Profile0]\nPath=missing\nDefault=1\n", ""},
        {"[General]\nVersion=2\n", ""},
        {"", ""}};
    for (const auto& [ini, folder] : cases) {
        WriteFileText(firefox / "profiles.ini", ini);
        // An empty expected folder means no file is found. Otherwise the answer is that folder's
        // places.sqlite.
        EXPECT_EQ(FirefoxPlacesFile(firefox), folder.empty() ? folder : folder / "places.sqlite") << ini;
    }
    // A browser folder with no profiles.ini at all also gives an empty path.
    EXPECT_EQ(FirefoxPlacesFile(dir / "no firefox"), "");
}

TEST(BrowserBookmarks, ReadsFirefoxBookmarksFromACopyWithItsLog)
{
    TTempDir dir;
    std::filesystem::path places = dir / "places.sqlite";
    sqlite3* firefox = MakePlaces(places); // kept open, as a running browser keeps it
    // Byte copies of the database and its log are taken while the writer is open. They prove the
    // reader changes neither file.
    TBytes before = ReadFileBytes(places);
    TBytes logBefore = ReadFileBytes(places.string() + "-wal");
    TScopedTmpDir tmp;
    EXPECT_EQ(Lines(ReadFirefoxBookmarks(places)), kPlacesTree);
    EXPECT_EQ(ReadFileBytes(places), before);
    EXPECT_EQ(ReadFileBytes(places.string() + "-wal"), logBefore);
    // No file may be left in the scoped temporary folder once the read returns.
    EXPECT_TRUE(tmp.Entries().empty());
    sqlite3_close(firefox);
}

TEST(BrowserBookmarks, RefusesFilesThatAreNoBookmarkDatabase)
{
    TTempDir dir;
    WriteFileText(dir / "text.sqlite", "not a database at all, just some text that is long enough");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "other.sqlite").c_str(), &db);
    Exec(db, "CREATE TABLE t (a);");
    sqlite3_close(db);
    // A text file, a valid SQLite file without the bookmark tables, and a path with no file must
    // each throw rather than yield an empty tree.
    for (const char* name : {"text.sqlite", "other.sqlite", "missing.sqlite"})
        EXPECT_THROW(ReadFirefoxBookmarks(dir / name), EVexilonError) << name;
}

TEST(BrowserBookmarks, ReadsChromiumBookmarks)
{
    // The roots come in file order, bar first. The inner title's expected bytes are the UTF-8 form
    // of the JSON escape.
    EXPECT_EQ(Lines(ParseChromiumBookmarks(kChromiumBookmarks)),
              (std::vector<std::string>{"Bookmarks bar/", "  Site=https://site.example/", "  Folder/",
                                        "    Inner \xC3\xA4=https://inner.example/", "Other bookmarks/"}));
    // Empty text, a roots value that is not an object, no roots, a top-level array and text cut
    // inside an object all throw.
    for (const char* damaged : {"", "{\"roots\": 1}", "{\"version\": 1}", "[1]", "{\"roots\": {\"bookmark_bar\": {"})
        EXPECT_THROW(ParseChromiumBookmarks(damaged), EVexilonError) << damaged;
}

TEST(BrowserBookmarks, AppearAsFoldersOfTheFavoritesWhenPresent)
{
    // HOME and the XDG folders point into temporary folders, so only what the test writes there is
    // found.
    TScopedFolderVariable home("HOME");
    TXdgHomes xdg;
    std::filesystem::path config = xdg.dir / "config";
    TFavorite none(home.dir / "Favorites");
    // With no browser data the call reports no error and adds no folder, although the favorites
    // folder itself does not exist.
    EXPECT_EQ(AddBrowserBookmarks(none), "");
    EXPECT_EQ(none.FolderCount(), 0);

    std::filesystem::path firefox = home.dir / ".mozilla" / "firefox";
    WriteFileText(firefox / "profiles.ini", "[Profile0]\nPath=p.default\nDefault=1\n");
    std::filesystem::create_directories(firefox / "p.default");
    // Closing the only connection checkpoints the log into the main file, so here the reader sees
    // a plain database.
    sqlite3_close(MakePlaces(firefox / "p.default" / "places.sqlite"));
    WriteFileText(config / "chromium" / "Default" / "Bookmarks", kChromiumBookmarks);
    WriteFileText(config / "google-chrome" / "Default" / "Bookmarks", kChromiumBookmarks);
    TFavorite all(home.dir / "Favorites");
    // An empty result means no error. The three browser folders appear in the order checked below.
    EXPECT_EQ(AddBrowserBookmarks(all), "");
    ASSERT_EQ(all.FolderCount(), 3);
    EXPECT_EQ(all.Folder(0).Name(), "Firefox");
    EXPECT_EQ(all.Folder(0).Folder(0).Name(), "Bookmarks Menu");
    EXPECT_EQ(all.Folder(0).Folder(0).Link(1).Caption, "Second");
    // Tools holds the untitled bookmark, so the link caption falls back to its URL.
    EXPECT_EQ(all.Folder(0).Folder(1).Folder(0).Link(0).Caption, "https://one.example/"); // no title
    EXPECT_EQ(all.Folder(1).Name(), "Chromium");
    EXPECT_EQ(all.Folder(1).Folder(0).Folder(0).Link(0).Url, "https://inner.example/");
    EXPECT_EQ(all.Folder(2).Name(), "Google Chrome");
    EXPECT_TRUE(all.Folder(2).Path().empty());

    // A damaged file leaves its browser out and says why; the others stay.
    WriteFileText(config / "chromium" / "Default" / "Bookmarks", "{\"roots\":");
    TFavorite damaged(home.dir / "Favorites");
    // The parser's error text is returned and the broken browser's folder is left out. The next
    // browser moves up to index 1.
    EXPECT_EQ(AddBrowserBookmarks(damaged), "Not a valid JSON text.");
    ASSERT_EQ(damaged.FolderCount(), 2);
    EXPECT_EQ(damaged.Folder(1).Name(), "Google Chrome");
}
