#include "tools/LibrarySearch.h"

#include "common/Text.h"
#include "platform/FullPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
bool IsIconLibraryName(const fs::path& file)
{
    return SameTextIgnoringCase(file.extension().native(), ".icl");
}
}

// Folders by device and inode, as the links that lead to them do not tell.
struct TLibrarySearch::TVisited {
    std::set<std::pair<dev_t, ino_t>> folders;
    // false when the folder was visited before or cannot be looked at.
    bool Add(const fs::path& folder)
    {
        struct stat status {};
        return stat(folder.c_str(), &status) == 0 && folders.insert({status.st_dev, status.st_ino}).second;
    }
};

TLibrarySearch::TLibrarySearch(std::string folder, bool includeSubfolders, std::string folderPath,
                               TLibraryTreeHooks tree, TLibrarySearchProgress progress)
    : folder_(FullPath(Trimmed(folder))), includeSubfolders_(includeSubfolders), folderPath_(std::move(folderPath)),
      tree_(std::move(tree)), progress_(std::move(progress))
{
}

TLibrarySearchCounts TLibrarySearch::Run()
{
    TVisited visited;
    if (!folder_.empty() && visited.Add(folder_))
        Visit(folder_, visited);
    return counts_;
}

void TLibrarySearch::Visit(const fs::path& folder, TVisited& visited)
{
    if (stop_)
        return;
    if (progress_.FolderEntered)
        progress_.FolderEntered(folder / "");
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (error)
        return;
    ++counts_.Folders;
    // The file system's own order varies; results should not.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    for (const fs::directory_entry& entry : entries) {
        if (stop_)
            return;
        // Both follow a symbolic link; a dangling one, a pipe or a device is neither.
        if (entry.is_directory(error)) {
            if (includeSubfolders_ && visited.Add(entry.path()))
                Visit(entry.path(), visited);
        } else if (entry.is_regular_file(error)) {
            ++counts_.Files;
            if (IsIconLibraryName(entry.path()))
                Library(entry.path());
        }
    }
}

void TLibrarySearch::Library(const fs::path& file)
{
    ++counts_.Found;
    if (tree_.IsListed(file)) {
        ++counts_.AlreadyListed;
    } else {
        tree_.AddToFolder(file, folderPath_);
        ++counts_.Added;
    }
    if (progress_.CountsChanged)
        progress_.CountsChanged(counts_);
}

std::string LibrarySearchSummary(const TLibrarySearchCounts& counts)
{
    return "Find " + std::to_string(counts.Found) + " icon libraries, " + std::to_string(counts.AlreadyListed) +
           " libraries already in folder, add " + std::to_string(counts.Added) + " libraries";
}
