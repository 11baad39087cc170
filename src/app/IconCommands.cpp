/*
 * Free helpers read which items of a grid are selected. TIconCommands acts on the library and
 * favourites lists owned by TLibraryCommands. Each adding command first appends icons to an icon
 * list and then creates grid items for the new tail of that list through AddItemsFrom, so it must
 * record the list's count before the change. Commands that remove icons clear the editor first,
 * because it may hold one of them.
 */
#include "app/IconCommands.h"

#include "common/Error.h"
#include "convert/ImageToIcon.h"
#include "common/Text.h"

#include <algorithm>
#include <memory>

std::vector<const TQVIcon*> SelectedIcons(const TSPIconList2& items)
{
    std::vector<const TQVIcon*> icons;
    icons.reserve(std::size_t(items.SelectedCount()));
    // Stops once it has as many icons as there are selected items, so the rest of the grid is not
    // scanned.
    for (int i = 0; i < items.Count() && int(icons.size()) < items.SelectedCount(); ++i)
        if (items.GetSelected(i))
            icons.push_back(items.IconAt(i));
    return icons;
}

int OnlySelectedItemInView(const TQVImageList2& items, const TGridLayout& layout)
{
    // Zero or several selected items give -1.
    if (items.SelectedCount() != 1)
        return -1;
    // Only drawn cells are checked, so a single selected item that is scrolled out of view gives
    // -1.
    for (const TGridLayout::TCell& cell : layout.VisibleCells())
        if (items.GetSelected(cell.Index))
            return cell.Index;
    return -1;
}

TIconCommands::TIconCommands(TLibraryCommands& library, TIconIO& io, TLibraryPrompts& prompts)
    : library_(library), io_(io), prompts_(prompts)
{
}

int TIconCommands::AddItemsFrom(TSPIconList2& items, int before)
{
    // Creates items for list indices before to count-1 and answers count-before. For example, with
    // before 5 and a list of 8, it creates items 5 to 7 and answers 3.
    int count = items.IconList()->Count();
    items.AddItems(before, count - 1);
    return count - before;
}

void TIconCommands::SelectFrom(TSPIconList2& items, int first)
{
    // With nothing new, the current selection is left alone.
    if (first >= items.Count())
        return;
    items.UnselectAll();
    for (int i = first; i < items.Count(); ++i)
        items.SetSelected(i, true);
}

int TIconCommands::SelectAdded(TSPIconList2& items, int before)
{
    // The item count before adding, so the new items are exactly those from first on.
    int first = items.Count();
    int added = AddItemsFrom(items, before);
    SelectFrom(items, first);
    return added;
}

int TIconCommands::AddFiles(const std::vector<std::filesystem::path>& files, TSPIconList2& items)
{
    TQVIconList* list = items.IconList();
    // No bound list, or no files: nothing happens and the answer is 0.
    if (!list || files.empty())
        return 0;
    int before = list->Count(), count = 0;
    if (files.size() > 1) {
        // Several files go through the batch, and nothing it added is rolled back here.
        prompts_.ExtractFromFiles(*list, files);
        return AddItemsFrom(items, before);
    }
    // A file that fails half-way gives nothing, as in the batch of several files.
    if (!io_.ImportFile(*list, files.front(), count)) {
        // Deletes from the end back to the count before the import, removing whatever the partial
        // import appended.
        while (list->Count() > before)
            list->Delete(list->Count() - 1, true);
        prompts_.Show(io_.LastError);
        return 0;
    }
    return AddItemsFrom(items, before);
}

int TIconCommands::AddFromBitmap(const std::string& name, TBitmap& bitmap, bool convert)
{
    TLibraryPrompts::TConvertChoice choice;
    if (convert) {
        auto converted = prompts_.ConvertImage(name, bitmap);
        // A cancelled dialog adds nothing.
        if (!converted)
            return 0;
        choice = std::move(*converted);
    }
    // When the dialog handed over files, those are added instead of the picture.
    if (!choice.Files.empty())
        return AddFiles(choice.Files, library_.Items);
    auto icon = std::make_unique<TQVIcon>();
    // The converter's preview becomes the page the converter showed: a 256 x 256 one
    // kept at its size (PNG-compressed) rather than cut down, and the pick made by
    // the converter's rule, which knows the preview's clear pixels.
    int side = std::max(bitmap.Width(), bitmap.Height());
    std::string error;
    // An error raised inside this block, including the one from Fail, ends up in error.
    bool made = CatchAtEdge(error, [&] {
        bool added = convert && side <= kMaxConvertedSide
                         ? icon->AddImage(MakePreviewPage(bitmap, choice.Transparent, choice.X, choice.Y))
                         : icon->AddImageFromBitmap(bitmap, false, 0, 0, choice.Transparent, choice.X, choice.Y);
        if (!added)
            Fail(icon->LastError());
    });
    if (!made) {
        prompts_.Show(error);
        return 0;
    }
    // Only the file part of the name is kept: "C:\pics\a.bmp" gives "a.bmp".
    icon->SetName(IsBlank(name) ? "Screen Capture" : std::filesystem::path(name).filename().string());
    int before = library_.Library.Count();
    library_.Library.Add(std::move(icon));
    // The new icon is the one selected, so that the user finds it.
    return SelectAdded(library_.Items, before);
}

TQVIcon* TIconCommands::FirstSelectedIcon() const
{
    const TSPIconList2& items = library_.Items;
    // The SelectedCount test ends the loop at once when nothing is selected.
    for (int i = 0; i < items.Count() && items.SelectedCount() > 0; ++i)
        if (items.GetSelected(i))
            return items.IconAt(i);
    return nullptr;
}

bool TIconCommands::Delete(TSPIconList2& items)
{
    int selected = items.SelectedCount();
    if (selected == 0)
        return false;
    // Any answer other than yes, including cancel, leaves the items in place.
    if (prompts_.Ask("Are you sure you want to delete these " + std::to_string(selected) + " items?") !=
        TLibraryPrompts::aYes)
        return false;
    // The editor lets go of its icon before the icon goes.
    prompts_.ClearEditor();
    items.DeleteSelected();
    return true;
}

int TIconCommands::Undelete()
{
    int before = library_.Items.Count();
    library_.Items.Undelete();
    // The answer is the change in item count.
    return library_.Items.Count() - before;
}

int TIconCommands::MakeTransparent()
{
    const TSPIconList2& items = library_.Items;
    int changed = 0;
    // Stops after as many icons as are selected.
    for (int i = 0; i < items.Count() && changed < items.SelectedCount(); ++i) {
        if (!items.GetSelected(i))
            continue;
        TQVIcon& icon = *items.IconAt(i);
        for (int page = 0; page < icon.ImageCount(); ++page)
            icon.MakeTransparent(page, 0, 0);
        ++changed;
    }
    return changed;
}

int TIconCommands::Copy()
{
    std::vector<const TQVIcon*> icons = SelectedIcons(library_.Items);
    // An empty selection leaves the clipboard's earlier content untouched.
    if (!icons.empty())
        IconClipboard.Copy(icons);
    return int(icons.size());
}

bool TIconCommands::Cut()
{
    // Nothing selected means nothing is deleted. Unlike Delete, this does not ask.
    if (Copy() == 0)
        return false;
    prompts_.ClearEditor();
    library_.Items.DeleteSelected();
    return true;
}

int TIconCommands::Paste()
{
    int before = library_.Library.Count();
    IconClipboard.Paste(library_.Library);
    return AddItemsFrom(library_.Items, before);
}

int TIconCommands::AddToFavorites(const std::vector<const TQVIcon*>& icons)
{
    int before = library_.Favorites.Count();
    library_.Favorites.AppendCopies(icons);
    return AddItemsFrom(library_.FavoriteItems, before);
}

int TIconCommands::CopyFavoritesToLibrary()
{
    int before = library_.Library.Count();
    // Copies of the selected favourites go to the library, and the library grid gains their items.
    library_.Library.AppendCopies(SelectedIcons(library_.FavoriteItems));
    return AddItemsFrom(library_.Items, before);
}

bool TIconCommands::ClearFavorites()
{
    if (prompts_.Ask("Are you sure you want remove all favorite icons?") != TLibraryPrompts::aYes)
        return false;
    library_.FavoriteItems.DeleteAll();
    return true;
}

std::string TIconCommands::LibraryName() const
{
    // With no file name, the library is shown as "Untitled".
    return IsBlank(library_.FileName().native()) ? "Untitled" : library_.FileName().filename().string();
}

std::string TIconCommands::CopyFavoritesCaption() const { return "Copy icons to " + LibraryName(); }

std::string TIconCommands::CopyFavoritesHint() const { return "Copy the currently selected icons to " + LibraryName(); }
