/*
 * Walks a folder tree for icon libraries, counting the folders read and the files met. Each
 * library the tree does not list yet is added to the given folder of that tree. The counts are
 * reported after every library found and are returned at the end.
 */
#include "tools/LibrarySearch.h"

#include "common/Text.h"
#include "platform/FullPath.h"
#include "tools/FolderWalk.h"

#include <utility>

namespace fs = std::filesystem;

namespace {
bool IsIconLibraryName(const fs::path& file)
{
    // The extension keeps its dot and is compared without regard to case: "A.ICL" matches,
    // "A.icl.bak" does not.
    return SameTextIgnoringCase(file.extension().native(), ".icl");
}
}

// The folder is trimmed and made a full path before the walk uses it.
TLibrarySearch::TLibrarySearch(std::string folder, bool includeSubfolders, std::string folderPath,
                               TLibraryTreeHooks tree, TLibrarySearchProgress progress)
    : folder_(FullPath(Trimmed(folder))), includeSubfolders_(includeSubfolders), folderPath_(std::move(folderPath)),
      tree_(std::move(tree)), progress_(std::move(progress))
{
}

TLibrarySearchCounts TLibrarySearch::Run()
{
    TFolderWalkHooks hooks;
    // stop_ is read before each folder and each entry, so setting it from another thread ends the
    // walk early.
    hooks.Stopped = [this] { return stop_.load(); };
    hooks.Entering = progress_.FolderEntered;
    // Folders counts only folders whose entries were read, while FolderEntered also sees folders
    // that could not be read.
    hooks.Read = [this](const fs::path&) { ++counts_.Folders; };
    hooks.File = [this](const fs::path& file) {
        ++counts_.Files;
        if (IsIconLibraryName(file))
            Library(file);
    };
    WalkFolder(folder_, includeSubfolders_, hooks);
    return counts_;
}

void TLibrarySearch::Library(const fs::path& file)
{
    ++counts_.Found;
    // Each library is either already listed or added, so Found always equals AlreadyListed plus
    // Added.
    if (tree_.IsListed(file)) {
        ++counts_.AlreadyListed;
    } else {
        tree_.AddToFolder(file, folderPath_);
        ++counts_.Added;
    }
    // Reporting the counts is optional; with no callback the counts are only returned by Run.
    if (progress_.CountsChanged)
        progress_.CountsChanged(counts_);
}

std::string LibrarySearchSummary(const TLibrarySearchCounts& counts)
{
    return "Find " + std::to_string(counts.Found) + " icon libraries, " + std::to_string(counts.AlreadyListed) +
           " libraries already in folder, add " + std::to_string(counts.Added) + " libraries";
}
