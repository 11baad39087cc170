#include "tools/FolderWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
class TWalk {
public:
    TWalk(const fs::path& root, bool includeSubfolders, const TFolderWalkHooks& hooks)
        : includeSubfolders_(includeSubfolders), hooks_(hooks)
    {
        std::error_code error;
        root_ = fs::canonical(root, error);
    }

    void Visit(const fs::path& folder)
    {
        if (Stopped())
            return;
        if (hooks_.Entering)
            hooks_.Entering(folder / "");
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        if (error)
            return;
        if (hooks_.Read)
            hooks_.Read(folder);
        // The file system's own order varies; results should not.
        std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
            return a.path().filename().native() < b.path().filename().native();
        });
        for (const fs::directory_entry& entry : entries) {
            if (Stopped())
                return;
            // Both follow a symbolic link; a dangling one, a pipe or a device is neither.
            if (entry.is_directory(error)) {
                bool followed = !entry.is_symlink(error) || Inside(entry.path());
                if (includeSubfolders_ && followed && FirstVisit(entry.path()))
                    Visit(entry.path());
            } else if (entry.is_regular_file(error) && hooks_.File) {
                hooks_.File(entry.path());
            }
        }
    }

    // Folders by device and inode, as the links that lead to them do not tell; false
    // when the folder was visited before or cannot be looked at.
    bool FirstVisit(const fs::path& folder)
    {
        struct stat status {};
        return stat(folder.c_str(), &status) == 0 && visited_.insert({status.st_dev, status.st_ino}).second;
    }

private:
    bool Stopped() const { return hooks_.Stopped && hooks_.Stopped(); }

    // A link that leads out of the tree (a drive letter mapped to "/") would walk the
    // whole disk, /proc included.
    bool Inside(const fs::path& link) const
    {
        std::error_code error;
        fs::path relative = fs::canonical(link, error).lexically_relative(root_);
        return !error && !relative.empty() && *relative.begin() != "..";
    }

    fs::path root_;
    bool includeSubfolders_;
    const TFolderWalkHooks& hooks_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};
}

void WalkFolder(const fs::path& root, bool includeSubfolders, const TFolderWalkHooks& hooks,
                const std::vector<fs::path>& passOver)
{
    std::error_code error;
    if (root.empty() || !fs::is_directory(root, error))
        return;
    TWalk walk(root, includeSubfolders, hooks);
    // The root first: a folder the user named is walked even when it is passed over.
    if (!walk.FirstVisit(root))
        return;
    for (const fs::path& folder : passOver)
        walk.FirstVisit(folder);
    walk.Visit(root);
}
