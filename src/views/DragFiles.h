#pragma once
// The icon files a drag out of a grid offers to drop targets. They are named after the
// icons, written into a private temporary folder only when a target asks for them,
// and deleted with the folder when the drag ends.
#include "icon/QVIcon.h"
#include "views/SPIconList2.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct TDragName {
    std::string IconName;
    int Position = 0; // the item's place in the grid, counted from 1
};

constexpr std::size_t kMaxDragFiles = 1000;

// The paths in folder for dragged icons, in order: the icon's trimmed name, or its
// position as three digits at least ("007") when the name is blank; then 1, 2, ...
// before ".ico" while a file of that name exists or an earlier icon took it. A "/"
// in a name becomes "_" so that every file stays in the folder. The first 1000 only.
std::vector<std::filesystem::path> DragFileNames(const std::filesystem::path& folder,
                                                 const std::vector<TDragName>& icons);

class TDragFiles {
public:
    // Copies the first 1000 selected icons of the items, in item order: a target may
    // ask for the files after the drop, when the list may have changed.
    explicit TDragFiles(const TSPIconList2& items);
    ~TDragFiles() { Delete(); }
    TDragFiles(const TDragFiles&) = delete;
    TDragFiles& operator=(const TDragFiles&) = delete;

    bool IsEmpty() const { return icons_.empty(); }
    // The files, written at the first call into a new folder of the temporary
    // directory that only the user may enter; later calls give the same files. An
    // icon whose file cannot be written is left out.
    const std::vector<std::filesystem::path>& Files();
    // The folder of the files; empty until they are written.
    const std::filesystem::path& Folder() const { return folder_; }

private:
    struct TDragged {
        std::unique_ptr<TQVIcon> Icon;
        int Position = 0;
    };
    void Write();
    // Removes the files and their folder; errors are ignored.
    void Delete();

    std::vector<TDragged> icons_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> files_;
    bool written_ = false;
};
