#pragma once
// TLibraryTree: the catalogue of icon library files in named folders under one root,
// kept in the library list file of the program home. It never reads a library; it
// keeps each file's path and two counters. The pane shows it; every rule of the tree
// (names, duplicates, moves, sorting, the list files and their migrations) is here.
#include "platform/ProgramHome.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TLibListItem {
    std::filesystem::path FileName; // full path
    std::int32_t IconCount = 0;     // 0: unknown
    std::int32_t OpenCount = 0;
};

struct TLibNode {
    std::string Name; // a folder's name, or a library's file name without folder and extension
    TLibNode* Parent = nullptr; // the invisible holder of the top-level nodes for those
    std::vector<std::unique_ptr<TLibNode>> Children; // in display order
    std::unique_ptr<TLibListItem> Library; // libraries only; libraries are leaves
    bool Expanded = false; // shown expanded; not stored

    bool IsLibrary() const { return Library != nullptr; }
    bool IsFolder() const { return !Library; }
    // A top-level node: the root folder is the first of them.
    bool IsTopLevel() const { return Parent && !Parent->Parent; }
};

// One entry of the folder list of the save dialog and the library search: the root
// first with the empty path, then each folder depth-first in display order, with its
// depth below the root and its folder path ("\Icons\Toolbars").
struct TLibFolderPath {
    int Depth = 0;
    std::string Name;
    std::string Path;
};

enum class TLibSortColumn { Name, Icons };

class TLibraryTree {
public:
    explicit TLibraryTree(TProgramHome home);
    TLibraryTree(const TLibraryTree&) = delete;
    TLibraryTree& operator=(const TLibraryTree&) = delete;

    const TProgramHome& Home() const { return home_; }
    // The holder of the top-level nodes; the root folder is its first child.
    TLibNode& Top() { return top_; }
    const TLibNode& Top() const { return top_; }
    // The first top-level node; none only before the first load.
    TLibNode* Root() const { return top_.Children.empty() ? nullptr : top_.Children.front().get(); }
    // Every node: top-level nodes, folders and libraries.
    std::size_t NodeCount() const;

    // Builds the tree from the list file (or its backup when the list is missing),
    // then takes in the older lists once and deletes them. Never fails: a damaged file
    // keeps what was read before the damage. True when older lists were taken in:
    // what they held is then kept only by a Save.
    bool Load();
    // Writes the list file through a temporary file; the old list is first copied to
    // the backup. False, with LastError, when it could not be written.
    bool Save();
    std::string LastError;

    // The stored-path rule: a text beginning with "/" is a full path, any other is
    // relative to the library folder.
    std::filesystem::path ResolvePath(const std::string& stored) const;
    // The path as stored: relative to the library folder when the file lies inside it.
    std::string StoredPath(const std::filesystem::path& fileName) const;

    // Adds a library under the node's folder (the root when there is none); none when
    // the file is already listed or the trimmed name is empty.
    TLibNode* AddLibrary(TLibNode* node, const std::string& fileName, std::int32_t iconCount = 0,
                         std::int32_t openCount = 0);
    // Adds a library under the folder named by the folder path ("", "\", "-" name the
    // root; "\A\B" or "-A-B" the folder B in A), creating missing folders. None when
    // the file is already listed.
    TLibNode* AddLibraryToFolder(const std::filesystem::path& fileName, const std::string& folderPath);
    // The entry of the file (compared exactly), or none.
    TLibListItem* FindLibrary(const std::filesystem::path& fileName) const;
    // Appends the file of every library in tree order.
    void ListLibraries(std::vector<std::filesystem::path>& fileNames) const;
    std::vector<TLibFolderPath> FolderPaths() const;

    // A library opened from the pane, with the icons read: counts one more opening of
    // the first selected node when it is that file, and takes the new icon count.
    // True when the node changed.
    bool RecordLibraryOpened(TLibNode* firstSelected, const std::filesystem::path& fileName, int iconCount);

    // The folder a command aims at: the node itself, or a library's folder.
    static TLibNode* FolderOf(TLibNode* node);
    // Each command answers the text to show; empty when it went through or ended silently.
    // A new folder under the node's folder; an empty name ends the command silently.
    std::string CreateFolder(TLibNode* node, const std::string& name, TLibNode** created = nullptr);
    // Adds the picked files to the node's folder and saves the tree.
    std::string InsertLibraries(TLibNode* node, const std::vector<std::filesystem::path>& files);
    // A confirmed in-place edit: renames the folder, or the library's file.
    std::string Rename(TLibNode* node, const std::string& newName);
    // The question asked before removing the selection.
    static std::string DeleteQuestion(const std::vector<TLibNode*>& selected);
    // Removes the selected nodes with their subtrees (a node inside another selected
    // folder goes with it); with destroyFiles the library files are deleted too.
    void Remove(const std::vector<TLibNode*>& selected, bool destroyFiles);
    // Whether a drag whose first node is dragged may drop onto the target.
    static bool CanDrop(const TLibNode* dragged, const TLibNode* target);
    // Moves the nodes in order to the end of the target; stops at the first move that
    // fails and answers its text.
    std::string Move(const std::vector<TLibNode*>& nodes, TLibNode* target);
    // Sorts every folder's children: folders first and in their order, libraries by
    // name (without regard to case) or icon count; descending reverses it all.
    void Sort(TLibSortColumn column, bool descending);

private:
    struct TLegacyFolder;
    void Clear();
    TLibNode* FindOrCreateFolder(TLibNode& parent, const std::string& name);
    void ReadList(const std::filesystem::path& file, bool withCounters);
    void ReadFolderRecord(class TByteReader& reader, TLibNode& parent, bool withCounters, int depth);
    void MigrateLegacyLists();
    void MergeLegacy(const TLegacyFolder& folder, TLibNode& node);
    void Forget(TLibNode& node, bool destroyFiles);
    std::unique_ptr<TLibNode> Detach(TLibNode& node);

    TProgramHome home_;
    TLibNode top_;
    std::unordered_map<std::string, TLibNode*> listed_; // by full path
};
