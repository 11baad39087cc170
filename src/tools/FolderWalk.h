#pragma once
// The walk of a folder tree that the folder tools share. Each folder's entries come
// in name order, a sub-folder where it falls in that order, so a walk gives the same
// sequence every time. No folder is read twice, whichever symbolic links lead to it,
// and a folder that cannot be read is passed over, as is a symbolic link to a folder
// outside the tree.
#include <filesystem>
#include <functional>
#include <vector>

// Every hook may be left out.
struct TFolderWalkHooks {
    // Asked before each folder and each entry; the walk ends as soon as it answers true.
    std::function<bool()> Stopped;
    // A folder about to be read, with a trailing separator.
    std::function<void(const std::filesystem::path& folder)> Entering;
    // A folder whose entries were read.
    std::function<void(const std::filesystem::path& folder)> Read;
    // A regular file, or a symbolic link to one.
    std::function<void(const std::filesystem::path& file)> File;
};

// A root that is not a folder gives nothing. The folders of passOver below the root
// are not entered, as if read already (a walk's own output folder); the root is.
void WalkFolder(const std::filesystem::path& root, bool includeSubfolders, const TFolderWalkHooks& hooks,
                const std::vector<std::filesystem::path>& passOver = {});
