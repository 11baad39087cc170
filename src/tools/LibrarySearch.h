#pragma once
// TLibrarySearch: walks a folder of the computer for ICL icon libraries and enters
// each one the library tree does not list yet into a folder of the tree. The tree is
// reached through two callbacks, so the walk runs (and is tested) without it; the
// walk may run on a worker thread, the callbacks then being the caller's to forward.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

struct TLibrarySearchCounts {
    int Folders = 0;       // folders whose entries were read
    int Files = 0;         // files looked at
    int Found = 0;         // ICL libraries among them
    int AlreadyListed = 0; // of those, already in the tree
    int Added = 0;         // of those, added to the chosen folder
};

// The library tree as the search sees it; both are needed.
struct TLibraryTreeHooks {
    // Whether the tree lists the library file anywhere.
    std::function<bool(const std::filesystem::path& library)> IsListed;
    // Enters the library file under the folder named by the tree's folder path.
    std::function<void(const std::filesystem::path& library, const std::string& folderPath)> AddToFolder;
};

// Where the search shows how far it is; either may be left out.
struct TLibrarySearchProgress {
    // A folder about to be read, with a trailing separator.
    std::function<void(const std::filesystem::path& folder)> FolderEntered;
    // The counts after each library found.
    std::function<void(const TLibrarySearchCounts& counts)> CountsChanged;
};

class TLibrarySearch {
public:
    // folder: where to look (trimmed); folderPath: the tree folder the new libraries go to.
    TLibrarySearch(std::string folder, bool includeSubfolders, std::string folderPath, TLibraryTreeHooks tree,
                   TLibrarySearchProgress progress = {});

    // Walks the folder: each folder's entries in name order, a sub-folder where it
    // comes in that order. Folders that cannot be read are passed over, and no folder
    // is read twice, whichever symbolic links lead to it. Returns the counts.
    TLibrarySearchCounts Run();
    // Ends the walk after the entry it is on; from any thread, also before Run.
    void RequestStop() { stop_ = true; }

private:
    void Library(const std::filesystem::path& file);

    std::filesystem::path folder_;
    bool includeSubfolders_;
    std::string folderPath_;
    TLibraryTreeHooks tree_;
    TLibrarySearchProgress progress_;
    TLibrarySearchCounts counts_;
    std::atomic<bool> stop_{false};
};

// The text shown when a search ends.
std::string LibrarySearchSummary(const TLibrarySearchCounts& counts);

