#pragma once
// The icon commands of the main window as the core does them, on the selection of
// either grid: bringing icons in from files and pictures, deleting and undeleting,
// transparency, cut, copy and paste through the program's own clipboard, and moving
// copies between the library and the favourites. Each command that changes a grid
// answers how many icons it added or changed, so that the window knows what to
// refresh; questions and messages go through TLibraryPrompts.
#include "app/IconClipboard.h"
#include "app/LibraryCommands.h"
#include "views/GridLayout.h"

#include <filesystem>
#include <string>
#include <vector>

// The icons of the selected items, in item order.
std::vector<const TQVIcon*> SelectedIcons(const TSPIconList2& items);
// With exactly one item selected, that item when its cell is drawn in the view; -1
// otherwise. Renaming starts there, and the editor pane opens only then.
int OnlySelectedItemInView(const TQVImageList2& items, const TGridLayout& layout);

class TIconCommands {
public:
    TIconCommands(TLibraryCommands& library, TIconIO& io, TLibraryPrompts& prompts);
    TIconCommands(const TIconCommands&) = delete;
    TIconCommands& operator=(const TIconCommands&) = delete;

    TIconClipboard IconClipboard;

    // Loads the files' icons into the items' icon list and adds their items: one file
    // through the icon I/O, its error shown; several through the prompts' batch, which
    // skips the files it cannot read. Answers how many icons were added.
    int AddFiles(const std::vector<std::filesystem::path>& files, TSPIconList2& items);
    // Adds the items of the icons the list gained beyond the count it had and selects
    // them alone. Answers how many.
    static int SelectAdded(TSPIconList2& items, int before);
    // Selects the items from first to the end alone; nothing changes without any.
    static void SelectFrom(TSPIconList2& items, int first);
    // One icon made of the picture (at most 128 pixels a side, its own depth), named
    // after the file or "Screen Capture", appended to the library. With convert the
    // convert-image dialog comes first, and the files it hands over are added instead.
    // A new icon is the one item selected.
    int AddFromBitmap(const std::string& name, TBitmap& bitmap, bool convert);
    // The icon of the library's first selected item, in item order; none without one.
    TQVIcon* FirstSelectedIcon() const;

    // Asks, then deletes the selected items (copies go to their undelete buffer).
    // True when they were deleted.
    bool Delete(TSPIconList2& items);
    // The library's last deleted icons come back at its end.
    int Undelete();
    // The colour of each page's top-left pixel becomes transparent, on every page of
    // every selected icon of the library.
    int MakeTransparent();
    // Copy, then delete without asking. True when anything was cut.
    bool Cut();
    int Copy();
    // Appends copies of the clipboard to the library.
    int Paste();
    // Appends copies of the icons to the favourites.
    int AddToFavorites(const std::vector<const TQVIcon*>& icons);
    // Appends copies of the selected favourites to the library.
    int CopyFavoritesToLibrary();
    // Asks, then removes every favourite. The emptied favourites count as changed, so
    // the favourites file is emptied too at the end of the run.
    bool ClearFavorites();
    // The caption and hint of the command that copies favourites to the library.
    std::string CopyFavoritesCaption() const;
    std::string CopyFavoritesHint() const;

private:
    std::string LibraryName() const;
    // Adds the items of the icons the list gained beyond the count it had.
    static int AddItemsFrom(TSPIconList2& items, int before);

    TLibraryCommands& library_;
    TIconIO& io_;
    TLibraryPrompts& prompts_;
};
