#pragma once
// The bookmarks of the user's web browsers, read without touching the browsers' own
// files: Firefox's from a copy of places.sqlite of the default profile, Chromium's and
// Chrome's from their Bookmarks file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TFavorite;

// A folder (no address) or a bookmark.
struct TBookmarkNode {
    std::string Title;
    std::string Url;
    std::vector<TBookmarkNode> Children;
};

// At most this many bookmarks and folders are read from one browser, at most this deep.
constexpr int kMaxBookmarks = 100000;
constexpr int kMaxBookmarkDepth = 64;

// The places.sqlite of the default profile that profiles.ini in the folder names (the
// profile of the first install section, else the one marked Default=1, else the first);
// empty when there is none.
std::filesystem::path FirefoxPlacesFile(const std::filesystem::path& firefoxFolder);

// The bookmark folders of places.sqlite (read from a private copy, with its write-ahead
// log), below a root without title. Addresses of kind "place:" are left out. Throws
// EVexilonError when the file is no bookmark database.
TBookmarkNode ReadFirefoxBookmarks(const std::filesystem::path& placesFile);

// The root folders of a Chromium Bookmarks file's text, below a root without title.
// Throws EVexilonError when the text is no such file.
TBookmarkNode ParseChromiumBookmarks(std::string_view json);

// The node's folders and bookmarks into folder, in order.
void AddBookmarks(const TBookmarkNode& node, TFavorite& folder);

// The folders "Firefox", "Chromium" and "Google Chrome" below root, each when that
// browser's bookmarks are there and read. Firefox is looked for under $HOME, the others
// under the XDG config folder. Answers the text of the last failure, empty when none.
std::string AddBrowserBookmarks(TFavorite& root);
