/*
 * Builds the favourites tree. Each TFavorite owns its sub-folders through unique_ptr and keeps its
 * links by value. A folder's disk path is worked out on demand by walking parent_ up to the root's
 * folder. Load clears one folder and re-reads it recursively, sending sub-folders through
 * AddFolder and shortcut files through AddLink, which reads the address from the file's first
 * bytes. Bookmark folders are made with onDisk_ false, so their Path is empty and Load on them
 * does nothing.
 */
#include "organise/Favorite.h"

#include "common/Text.h"
#include "organise/InternetShortcut.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace {
// A shortcut is a few lines; more than this is no shortcut worth reading whole.
constexpr std::size_t kShortcutBytes = 64 * 1024;

std::string ReadHead(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // At most kShortcutBytes are read, and resizing to gcount drops the unused tail; a file that
    // cannot be opened gives an empty string.
    std::string bytes(kShortcutBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
}

TFavorite::TFavorite(std::filesystem::path rootFolder) : rootFolder_(std::move(rootFolder)) {}

TFavorite::TFavorite(TFavorite* parent, std::string name, bool onDisk)
    : parent_(parent), name_(std::move(name)), onDisk_(onDisk)
{
}

std::filesystem::path TFavorite::Path() const
{
    if (!onDisk_)
        return {};
    if (!parent_)
        return rootFolder_;
    std::filesystem::path parentPath = parent_->Path();
    // An empty parent path is passed on, so anything below a bookmark folder, or below a root
    // without a folder, has no path either.
    return parentPath.empty() ? parentPath : parentPath / name_;
}

void TFavorite::Load()
{
    folders_.clear();
    links_.clear();
    std::filesystem::path folder = Path();
    if (folder.empty())
        return;
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // Entries are sorted by path, so they are handled in name order whatever order the directory
    // listing gives.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        // symlink_status does not follow links, so a symbolic link is neither a directory nor a
        // regular file here and is passed over.
        std::filesystem::file_status status = entry.symlink_status(error);
        if (error || name.starts_with('.'))
            continue;
        if (std::filesystem::is_directory(status)) {
            // A folder its owner cannot write to is skipped together with everything in it.
            bool readOnly = (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
            // AddFolder reuses the existing folder on disk. A name equal to an earlier sibling
            // ignoring case is refused, so only the first of such folders is loaded.
            if (!readOnly)
                if (TFavorite* child = AddFolder(name))
                    child->Load();
            continue;
        }
        TShortcutKind kind;
        // A regular file whose name ShortcutKindOf accepts goes to AddLink, and that file is
        // dropped there if no address can be read from it.
        if (std::filesystem::is_regular_file(status) && ShortcutKindOf(name, kind))
            AddLink(name);
    }
}

TFavorite* TFavorite::AddFolder(const std::string& name)
{
    // The duplicate check ignores case, so "News" and "news" count as the same folder.
    for (const auto& folder : folders_)
        if (SameTextIgnoringCase(folder->name_, name)) {
            errorText_ = "This folder is already exists";
            return nullptr;
        }
    std::filesystem::path parentPath = Path();
    // A name with a separator, or a dot name, would step out of this folder.
    bool plainName = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                     name.find('\0') == std::string::npos;
    std::error_code error;
    // Fails when this folder has no path, when the name is not plain, or when the folder neither
    // exists nor can be created; an existing folder is reused.
    if (parentPath.empty() || !plainName ||
        (!std::filesystem::is_directory(parentPath / name, error) && !std::filesystem::create_directory(parentPath / name, error))) {
        errorText_ = "Create favorite folder failed";
        return nullptr;
    }
    folders_.push_back(std::unique_ptr<TFavorite>(new TFavorite(this, name, true)));
    return folders_.back().get();
}

bool TFavorite::AddLink(const std::string& fileName)
{
    for (const TFavoriteItem& link : links_)
        if (SameTextIgnoringCase(link.FileName, fileName)) {
            errorText_ = "This URL is already exists";
            return false;
        }
    TShortcutKind kind = TShortcutKind::Url;
    // The kind starts as Url, and ShortcutKindOf may change it based on the name; its answer is
    // not checked here.
    ShortcutKindOf(fileName, kind);
    std::filesystem::path folder = Path();
    std::string url = folder.empty() ? std::string() : ShortcutUrl(ReadHead(folder / fileName), kind);
    if (url.empty()) {
        errorText_ = "URL is empty";
        return false;
    }
    // The caption is the file name without its last extension, so "News.url" shows as "News".
    links_.push_back({fileName, url, std::filesystem::path(fileName).stem().string()});
    return true;
}

TFavorite& TFavorite::AddBookmarkFolder(const std::string& name)
{
    folders_.push_back(std::unique_ptr<TFavorite>(new TFavorite(this, name, false)));
    return *folders_.back();
}

void TFavorite::AddBookmark(const std::string& title, const std::string& url)
{
    // There is no duplicate check, and the title goes into FileName because a bookmark has no
    // file.
    links_.push_back({title, url, IsBlank(title) ? url : title});
}
