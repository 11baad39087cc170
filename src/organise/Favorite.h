#pragma once
// The user's Internet favourites: a folder of shortcut files and its sub-folders, read
// into a tree of folders and links. Folders of a web browser's bookmarks hang in the
// same tree but live in memory only.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct TFavoriteItem {
    std::string FileName; // the shortcut's file name; a bookmark's title
    std::string Url;
    std::string Caption;  // what the tree shows: the file name without extension, the title
};

class TFavorite {
public:
    // The root, over the favourites folder (empty when it cannot be determined).
    explicit TFavorite(std::filesystem::path rootFolder);
    TFavorite(const TFavorite&) = delete;
    TFavorite& operator=(const TFavorite&) = delete;

    const std::string& Name() const { return name_; }
    TFavorite* Parent() const { return parent_; }
    const std::string& ErrorText() const { return errorText_; }
    int FolderCount() const { return static_cast<int>(folders_.size()); }
    TFavorite& Folder(int index) const { return *folders_.at(index); }
    int LinkCount() const { return static_cast<int>(links_.size()); }
    const TFavoriteItem& Link(int index) const { return links_.at(index); }
    // The folder on disk; empty for the root without a folder and for bookmark folders.
    std::filesystem::path Path() const;

    // Rebuilds this folder and its sub-folders from disk. Entries come in name order;
    // links are ".url" files and ".desktop" files of type Link. Hidden entries (a name
    // starting with a dot), read-only sub-folders, symbolic links and special files are
    // passed over.
    void Load();
    // A sub-folder of that name, its folder made when missing; none (with the reason in
    // the error text) when the name is taken, is no plain name, or cannot be made.
    TFavorite* AddFolder(const std::string& name);
    // The shortcut file of that name in this folder as a link.
    bool AddLink(const std::string& fileName);

    // A folder of bookmarks, held in memory below this one.
    TFavorite& AddBookmarkFolder(const std::string& name);
    // A bookmark: the title is its caption, or the address when the title is blank.
    void AddBookmark(const std::string& title, const std::string& url);

private:
    TFavorite(TFavorite* parent, std::string name, bool onDisk);

    TFavorite* parent_ = nullptr;
    std::string name_;
    std::filesystem::path rootFolder_;
    bool onDisk_ = true;
    std::string errorText_;
    std::vector<std::unique_ptr<TFavorite>> folders_;
    std::vector<TFavoriteItem> links_;
};
