/*
 * Reads browser bookmarks into TBookmarkNode trees and hangs them below a TFavorite root. For
 * places.sqlite, TPrivateCopy copies the database and its write-ahead log into a new temporary
 * folder. TDatabase and TStatement close the SQLite handles on every exit, including a throw. The
 * rows are grouped by parent in a multimap, and AddPlaces walks them from the root folder. A JSON
 * Bookmarks file is read whole by ReadSmallFile, parsed, and walked by AddChromiumFolder.
 * AddBrowserBookmarks runs each reader inside CatchAtEdge so that one failing source does not stop
 * the others, then AddBookmarks copies each non-empty tree into a folder named after the source.
 */
#include "organise/BrowserBookmarks.h"

#include "common/Error.h"
#include "common/IniFile.h"
#include "common/Json.h"
#include "organise/Favorite.h"
#include "platform/XdgFolders.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace {
// 64 << 20 is 64 MiB; ReadSmallFile refuses a larger file rather than reading it into memory.
constexpr std::uintmax_t kMaxBookmarksFileBytes = 64 << 20;

std::filesystem::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives an empty path, and AddBrowserBookmarks then looks up no profile
    // there.
    return home && *home ? home : "";
}

// A folder of its own for the copy of the database, gone with it.
class TPrivateCopy {
public:
    explicit TPrivateCopy(const std::filesystem::path& file)
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the string becomes the new folder's
        // name; it must be a writable buffer that ends in those six characters.
        std::string pattern = (std::filesystem::temp_directory_path() / "vexilon-places-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Fail("Cannot make a temporary folder.");
        folder_ = pattern;
        copy_ = folder_ / "places.sqlite";
        std::error_code error;
        // Working on a copy leaves the browser's own database untouched, even while the browser
        // holds it open.
        std::filesystem::copy_file(file, copy_, error);
        if (error)
            Fail("Cannot copy " + file.string() + ": " + error.message());
        // Recent changes may still wait in the write-ahead log beside it.
        std::filesystem::path log = file.string() + "-wal";
        // A missing log, or a log whose copy fails, is passed over; the copy then holds only what
        // the main file has.
        if (std::filesystem::is_regular_file(log, error))
            std::filesystem::copy_file(log, copy_.string() + "-wal", error);
    }
    ~TPrivateCopy()
    {
        // Removes the copy together with anything SQLite left beside it. Errors are ignored
        // because a destructor has no way to report them.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& File() const { return copy_; }

private:
    std::filesystem::path folder_, copy_;
};

struct TDatabase {
    sqlite3* Handle = nullptr;
    // sqlite3_close accepts a null handle, so a failed open still closes cleanly when Fail throws.
    ~TDatabase() { sqlite3_close(Handle); }
};

struct TStatement {
    sqlite3_stmt* Handle = nullptr;
    // sqlite3_finalize accepts a null handle, so a failed prepare is also handled.
    ~TStatement() { sqlite3_finalize(Handle); }
};

std::string Column(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    // sqlite3_column_text answers null for a NULL column, and that becomes the empty string.
    return text ? reinterpret_cast<const char*>(text) : "";
}

struct TPlaceRow {
    std::int64_t Id;
    int Type;
    std::string Title, Url, Guid;
};

// Firefox's own names of its root folders, whose titles are empty or internal.
std::string RootFolderTitle(const TPlaceRow& row)
{
    // The map is keyed by the fixed guid of each root folder; any other folder keeps its stored
    // title.
    static const std::map<std::string, std::string> titles = {{"menu________", "Bookmarks Menu"},
                                                              {"toolbar_____", "Bookmarks Toolbar"},
                                                              {"unfiled_____", "Other Bookmarks"},
                                                              {"mobile______", "Mobile Bookmarks"}};
    auto found = titles.find(row.Guid);
    return found != titles.end() ? found->second : row.Title;
}

// These are the moz_bookmarks type values for a bookmark and a folder. The query binds them so
// that only these two kinds of row come back.
constexpr int kPlaceBookmark = 1, kPlaceFolder = 2;

// Each row once, so that a parent loop in a damaged file ends.
void AddPlaces(TBookmarkNode& node, std::int64_t parent, const std::multimap<std::int64_t, TPlaceRow>& children,
               std::set<std::int64_t>& seen, int depth)
{
    // Descent stops at kMaxBookmarkDepth, and deeper folders are dropped together with their
    // contents.
    if (depth >= kMaxBookmarkDepth)
        return;
    // Siblings come out in the order the multimap received them, which for equal keys is insertion
    // order and therefore the query's position order.
    auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
        const TPlaceRow& row = it->second;
        // An id that was already placed is skipped, so a row reached twice or through a cycle
        // appears only once. The folder with the tags guid is left out along with everything below
        // it.
        if (!seen.insert(row.Id).second || row.Guid == "tags________")
            continue;
        if (row.Type == kPlaceFolder) {
            // Only top-level folders (depth 0) get the fixed root names.
            node.Children.push_back({depth == 0 ? RootFolderTitle(row) : row.Title, "", {}});
            AddPlaces(node.Children.back(), row.Id, children, seen, depth + 1);
        } else if (!row.Url.empty() && !row.Url.starts_with("place:")) {
            node.Children.push_back({row.Title, row.Url, {}});
        }
    }
}

void AddChromiumFolder(TBookmarkNode& node, const TJsonValue& folder, int depth, int& count)
{
    // count is shared across the whole file and counts every child, whether folder, bookmark or
    // skipped entry. Once it passes kMaxBookmarks, every level returns, so at most kMaxBookmarks
    // nodes are added.
    const TJsonValue* children = folder.Member("children");
    // The root folders start at depth 1, so a folder at kMaxBookmarkDepth gets no children.
    if (!children || depth >= kMaxBookmarkDepth)
        return;
    for (const TJsonValue& child : children->Items) {
        if (++count > kMaxBookmarks)
            return;
        std::string type = child.StringMember("type");
        if (type == "folder") {
            node.Children.push_back({child.StringMember("name"), "", {}});
            AddChromiumFolder(node.Children.back(), child, depth + 1, count);
        } else if (type == "url" && !child.StringMember("url").empty()) {
            node.Children.push_back({child.StringMember("name"), child.StringMember("url"), {}});
        }
    }
}

std::string ReadSmallFile(const std::filesystem::path& file)
{
    std::error_code error;
    // The size is taken first, so a file over the limit, or one whose size cannot be read, fails
    // before any memory is reserved.
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxBookmarksFileBytes)
        Fail("Cannot read " + file.string());
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    // A file that shrinks between the size check and the read makes the read come up short, which
    // fails too.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        Fail("Cannot read " + file.string());
    return bytes;
}
}

std::filesystem::path FirefoxPlacesFile(const std::filesystem::path& firefoxFolder)
{
    TIniFile profiles(firefoxFolder / "profiles.ini");
    std::string path;
    bool relative = true;
    // The first Install section with a Default entry wins, and its path counts as relative to
    // firefoxFolder.
    for (const std::string& section : profiles.SectionNames())
        if (section.starts_with("Install") && path.empty())
            path = profiles.ReadString(section, "Default", "");
    // Pass 0 takes the first Profile section marked Default, and pass 1 takes the first Profile
    // section of any kind. Both passes run only while no path has been found.
    for (int pass = 0; pass < 2 && path.empty(); ++pass)
        for (const std::string& section : profiles.SectionNames())
            if (section.starts_with("Profile") && (pass == 1 || profiles.ReadBool(section, "Default", false))) {
                path = profiles.ReadString(section, "Path", "");
                relative = profiles.ReadBool(section, "IsRelative", true);
                break;
            }
    if (path.empty())
        return {};
    // With IsRelative=0, or with an absolute Path, the path is used as it stands. For example,
    // Path=abc.default with IsRelative=1 gives firefoxFolder/abc.default.
    std::filesystem::path folder = relative && std::filesystem::path(path).is_relative() ? firefoxFolder / path : std::filesystem::path(path);
    std::error_code error;
    // When the profile has no places.sqlite, the answer is an empty path, the same as when there
    // is no profile.
    return std::filesystem::is_regular_file(folder / "places.sqlite", error) ? folder / "places.sqlite" : std::filesystem::path();
}

TBookmarkNode ReadFirefoxBookmarks(const std::filesystem::path& placesFile)
{
    // The copy is declared before the database and the statement, so it is destroyed after them;
    // its folder is removed only once both handles are closed.
    TPrivateCopy copy(placesFile);
    TDatabase database;
    if (sqlite3_open_v2(copy.File().c_str(), &database.Handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Fail("Cannot open " + placesFile.string());
    TStatement query;
    // The query returns folders and bookmarks only, each with its parent, ordered by parent and
    // then position so that siblings keep the browser's order. LIMIT caps the rows at
    // kMaxBookmarks, and IFNULL turns missing titles, addresses and guids into empty text.
    const char* sql = "SELECT b.id, b.parent, b.type, IFNULL(b.title, ''), IFNULL(p.url, ''), IFNULL(b.guid, '') "
                      "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                      "WHERE b.type IN (?1, ?2) ORDER BY b.parent, b.position, b.id LIMIT ?3";
    if (sqlite3_prepare_v2(database.Handle, sql, -1, &query.Handle, nullptr) != SQLITE_OK)
        Fail("No bookmarks in " + placesFile.string() + ": " + sqlite3_errmsg(database.Handle));
    sqlite3_bind_int(query.Handle, 1, kPlaceBookmark);
    sqlite3_bind_int(query.Handle, 2, kPlaceFolder);
    sqlite3_bind_int(query.Handle, 3, kMaxBookmarks);
    std::multimap<std::int64_t, TPlaceRow> children;
    std::int64_t root = -1;
    int step;
    while ((step = sqlite3_step(query.Handle)) == SQLITE_ROW) {
        TPlaceRow row{sqlite3_column_int64(query.Handle, 0), sqlite3_column_int(query.Handle, 2), Column(query.Handle, 3),
                      Column(query.Handle, 4), Column(query.Handle, 5)};
        std::int64_t parent = sqlite3_column_int64(query.Handle, 1);
        // The first folder with parent 0 is the root, and its children become the top-level
        // folders. If no such row comes back, root stays -1.
        if (parent == 0 && row.Type == kPlaceFolder && root < 0)
            root = row.Id;
        children.emplace(parent, std::move(row));
    }
    // Any step result other than SQLITE_DONE means the read stopped on an error, which is reported
    // with SQLite's message.
    if (step != SQLITE_DONE)
        Fail("Cannot read " + placesFile.string() + ": " + sqlite3_errmsg(database.Handle));
    TBookmarkNode node;
    // Marking the root as seen keeps it from being added below itself if a row names it as a
    // child.
    std::set<std::int64_t> seen{root};
    AddPlaces(node, root, children, seen, 0);
    return node;
}

TBookmarkNode ParseChromiumBookmarks(std::string_view json)
{
    TJsonValue document = ParseJson(json);
    const TJsonValue* roots = document.Member("roots");
    // A text that has no object-valued roots member is not a bookmarks file.
    if (!roots || roots->Kind != TJsonValue::TKind::Object)
        Fail("Not a bookmarks file.");
    TBookmarkNode node;
    int count = 0;
    // Each root that is a folder object becomes a top-level folder under the untitled node; other
    // members of roots are passed over.
    for (const auto& [key, folder] : roots->Members) {
        if (folder.Kind != TJsonValue::TKind::Object || folder.StringMember("type") != "folder")
            continue;
        node.Children.push_back({folder.StringMember("name"), "", {}});
        AddChromiumFolder(node.Children.back(), folder, 1, count);
    }
    return node;
}

void AddBookmarks(const TBookmarkNode& node, TFavorite& folder)
{
    // A node without an address is a folder, and its children go recursively into a new bookmark
    // folder with the same title. Every other node becomes a bookmark.
    for (const TBookmarkNode& child : node.Children)
        if (child.Url.empty())
            AddBookmarks(child, folder.AddBookmarkFolder(child.Title));
        else
            folder.AddBookmark(child.Title, child.Url);
}

std::string AddBrowserBookmarks(TFavorite& root)
{
    std::string lastError;
    auto add = [&](const char* name, auto read) {
        TBookmarkNode node;
        // A failure leaves its text in lastError, and a later failure overwrites it. A source
        // whose read fails, or that yields no folders, adds nothing under root.
        if (CatchAtEdge(lastError, [&] { node = read(); }) && !node.Children.empty())
            AddBookmarks(node, root.AddBookmarkFolder(name));
    };
    std::filesystem::path home = HomeFolder();
    // Without a home folder, no profile is looked up at all.
    std::filesystem::path places = home.empty() ? "" : FirefoxPlacesFile(home / ".mozilla" / "firefox");
    if (!places.empty())
        add("Firefox", [&] { return ReadFirefoxBookmarks(places); });
    for (auto [name, folder] : {std::pair{"Chromium", "chromium"}, std::pair{"Google Chrome", "google-chrome"}}) {
        // Only the Bookmarks file of the Default profile is read, from the folder each of the two
        // browsers keeps under the XDG config folder.
        std::filesystem::path file = XdgConfigHome() / folder / "Default" / "Bookmarks";
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            add(name, [&] { return ParseChromiumBookmarks(ReadSmallFile(file)); });
    }
    return lastError;
}
