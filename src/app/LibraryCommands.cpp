/*
 * Holds the library and favourites icon lists with their grid items, the open library's file name,
 * a bounded recent list and an unbounded history used for previous and next navigation. Opening,
 * closing and saving go through LeaveLibrary and SaveLibrary, which ask and report through
 * TLibraryPrompts. A library read from a file other than an ICL has no file name, so its first
 * save asks for one. A library converted from ILB is saved without asking when it is left.
 * Favourites are loaded and saved as a separate ICL file, written only when changed.
 */
#include "app/LibraryCommands.h"

#include "common/Error.h"
#include "common/Text.h"
#include "convert/IconImport_Ilb.h"
#include "library/QVIcl.h"
#include "platform/FullPath.h"
#include "tools/IconBatch.h"

#include <algorithm>
#include <cctype>

namespace {
bool IsBlank(const std::filesystem::path& path) { return ::IsBlank(path.native()); }

// extension() keeps the dot, so the argument must include it; ".icl" matches ".ICL".
bool HasExtension(const std::filesystem::path& path, const char* extension)
{
    return SameTextIgnoringCase(path.extension().string(), extension);
}
}

TLibraryCommands::TLibraryCommands(TIconIO& io, TLibraryPrompts& prompts) : io_(io), prompts_(prompts)
{
    // Binding here makes each grid act on its own list; IsLibraryModified depends on this binding.
    Items.BindIconList(&Library);
    FavoriteItems.BindIconList(&Favorites);
}

void TLibraryCommands::SetRecent(const std::vector<std::filesystem::path>& recent)
{
    recent_.clear();
    for (const auto& name : recent)
        if (!IsBlank(name))
            AddRecent(name);
}

bool TLibraryCommands::IsLibraryModified() const
{
    if (!Items.IconList())
        return false;
    // A library that has items but has never had a file name counts as modified even when its flag
    // is clear.
    return Library.IsModified() || (Items.Count() > 0 && IsBlank(fileName_));
}

void TLibraryCommands::AddRecent(const std::filesystem::path& name)
{
    if (std::find(recent_.begin(), recent_.end(), name) != recent_.end())
        return;
    // Newest at the back, so a full list loses its oldest entry at the front.
    if (recent_.size() == kRecentCount)
        recent_.erase(recent_.begin());
    recent_.push_back(name);
}

void TLibraryCommands::AddHistory(const std::filesystem::path& name)
{
    // The history only grows; a name already there keeps its place.
    if (std::find(history_.begin(), history_.end(), name) == history_.end())
        history_.push_back(name);
}

bool TLibraryCommands::SaveLibrary(bool ask)
{
    if (ask) {
        std::string shown = IsBlank(fileName_) ? "Untitled" : fileName_.filename().string();
        TLibraryPrompts::TAnswer answer =
            prompts_.Ask("Icon library [" + shown + "] has changed. Do you want to save the changes?");
        if (answer == TLibraryPrompts::aCancel)
            return false;
        // "No" answers true so that the caller goes on without saving; only cancel stops it.
        if (answer == TLibraryPrompts::aNo)
            return true;
    }
    TLibraryPrompts::TSaveChoice choice{fileName_, false, {}};
    // No file name: the save dialog chooses one, and cancelling it answers false.
    if (IsBlank(fileName_)) {
        auto chosen = prompts_.ChooseSaveName();
        if (!chosen)
            return false;
        choice = *chosen;
    }
    TQVIcl writer;
    // On a failed write the error is shown, and the name, flags and undelete buffer stay as they
    // were.
    if (!writer.SaveToFile(choice.FileName, Library)) {
        prompts_.Show(writer.LastError);
        return false;
    }
    Library.SetModified(false);
    // Once the file holds the library, deleted icons can no longer be brought back.
    Items.ClearUndelete();
    fileName_ = choice.FileName;
    if (choice.AddToFolder)
        prompts_.AddLibraryToFolder(fileName_, choice.FolderPath);
    AddRecent(fileName_);
    AddHistory(fileName_);
    return true;
}

void TLibraryCommands::EmptyLibrary()
{
    prompts_.ClearEditor();
    Items.DeleteAll();
}

bool TLibraryCommands::OpenLibrary(const std::filesystem::path& requested)
{
    // The full path: the name is kept in the recent list and must mean the same file
    // from any folder.
    std::filesystem::path name = FullPath(requested);
    // Asking for the file already open does nothing.
    if (!IsBlank(name) && name == fileName_)
        return true;
    // False here means the user cancelled, or the save failed. The open is dropped, yet the answer
    // is true.
    if (!LeaveLibrary())
        return true;
    bool fromDialog = false;
    if (IsBlank(name)) {
        auto chosen = prompts_.ChooseOpenName(BuildLibraryOpenFilter());
        if (!chosen)
            return true;
        name = *chosen;
        fromDialog = true;
    }
    // A publish library goes to its own importer, and the current library stays as LeaveLibrary
    // left it.
    if (HasExtension(name, ".SPL")) {
        prompts_.ImportPublishLibrary(name);
        return true;
    }
    bool ok = ReadLibrary(name, fromDialog);
    // Cleared even after a failure, so any part that was read does not count as changed.
    Library.SetModified(false);
    Items.RebuildFormats();
    return ok;
}

bool TLibraryCommands::ReadLibrary(const std::filesystem::path& name, bool fromDialog)
{
    std::string error;
    int before = Library.Count();
    prompts_.SetBusy(true);
    bool ok = CatchAtEdge(error, [&] {
        EmptyLibrary();
        fileName_.clear();
        convertedFromIlb_ = false;
        // Taken again after emptying, so items are created only for the icons this import brings.
        before = Library.Count();
        int count = 0;
        // When the icon I/O can't read the file, the ILB importer is tried. Success sets
        // convertedFromIlb_, so that LeaveLibrary later saves the library as ICL.
        if (!io_.ImportFile(Library, name, count)) {
            TIconImport_Ilb ilb;
            if (!ilb.Import(Library, name, count))
                Fail("Cannot open this file [" + name.filename().string() + "]");
            convertedFromIlb_ = true;
        }
        // Only an ICL file keeps its name. Icons read from ICO, EXE and other files leave the name
        // blank, so saving asks where to put them.
        if (HasExtension(name, ".ICL"))
            fileName_ = name;
        // Files picked in the dialog are not recorded as opened.
        if (!IsBlank(fileName_) && !fromDialog)
            prompts_.RecordLibraryOpened(name, count);
        if (!IsBlank(fileName_)) {
            AddRecent(fileName_);
            AddHistory(fileName_);
        }
    });
    prompts_.SetBusy(false);
    // Runs after a failure too, so icons imported before the error still get their items.
    Items.AddItems(before, Library.Count() - 1);
    if (!ok) {
        // A name that failed to open leaves the recent list and the history.
        std::erase(recent_, name);
        std::erase(history_, name);
        prompts_.Show(error);
    }
    return ok;
}

bool TLibraryCommands::LeaveLibrary()
{
    if (IsLibraryModified())
        return SaveLibrary(true);
    if (convertedFromIlb_ && !IsBlank(fileName_))
        SaveLibrary(false);
    return true;
}

void TLibraryCommands::CloseLibrary()
{
    // A cancelled or failed save keeps the library open.
    if (IsLibraryModified() && !SaveLibrary(true))
        return;
    fileName_.clear();
    EmptyLibrary();
    Library.SetModified(false);
    Items.RebuildFormats();
}

void TLibraryCommands::Save()
{
    if (IsLibraryModified())
        SaveLibrary(false);
}

void TLibraryCommands::SaveAs()
{
    std::filesystem::path remembered = fileName_;
    // Clearing the name makes SaveLibrary ask for a new one; after a cancel or failure the old
    // name comes back.
    fileName_.clear();
    if (!SaveLibrary(false))
        fileName_ = remembered;
}

std::optional<std::filesystem::path> TLibraryCommands::PrevTarget() const
{
    if (IsBlank(fileName_))
        return history_.empty() ? std::nullopt : std::optional(history_.back());
    auto current = std::find(history_.begin(), history_.end(), fileName_);
    // A current file not in the history, or first in it, has no previous one.
    if (current == history_.end() || current == history_.begin())
        return std::nullopt;
    return *(current - 1);
}

std::optional<std::filesystem::path> TLibraryCommands::NextTarget() const
{
    if (IsBlank(fileName_))
        return std::nullopt;
    auto current = std::find(history_.begin(), history_.end(), fileName_);
    if (current == history_.end() || current + 1 == history_.end())
        return std::nullopt;
    return *(current + 1);
}

void TLibraryCommands::EliminateDuplicates(TQVIconList& list, TSPIconList2& items)
{
    int removed = 0;
    // The editor may show one of the icons about to go.
    if (&list == &Library)
        prompts_.ClearEditor();
    list.RemoveDuplicates(removed);
    if (removed > 0) {
        // The grid is sorted and rebuilt only when something was removed, but the count is
        // reported even when it is 0.
        items.Sort(0);
        items.RebuildFormats();
    }
    prompts_.Inform(std::to_string(removed) + " duplicate icons has deleted");
}

void TLibraryCommands::LoadFavorites(const std::filesystem::path& file)
{
    std::error_code error;
    // A missing file, or an error while checking for it, loads nothing.
    if (!std::filesystem::exists(file, error))
        return;
    int before = Favorites.Count(), count = 0;
    io_.ImportFile(Favorites, file, count);
    FavoriteItems.AddItems(before, Favorites.Count() - 1);
    FavoriteItems.RebuildFormats();
    // A freshly loaded favourites list counts as unchanged, so SaveFavorites skips it unless
    // something changes.
    Favorites.SetModified(false);
}

void TLibraryCommands::SaveFavorites(const std::filesystem::path& file)
{
    if (!Favorites.IsModified())
        return;
    TQVIcl writer;
    // A failed write keeps the flag set.
    if (writer.SaveToFile(file, Favorites)) // errors are ignored at the end of the run
        Favorites.SetModified(false);
}

std::string TLibraryCommands::BuildLibraryOpenFilter() const
{
    std::string patterns = "*.Icl;*.Ico;*.Cur;*.Ani;*.Exe;*.Dll;*.SPL";
    std::string filter = "Icon Library (*.ICL)|*.icl|Icon (*.ICO,*.CUR,*.ANI)|*.ico;*.cur;*.ani|Application "
                         "(*.EXE,*.DLL)|*.exe;*.dll|Vexilon Publish Library (*.SPL)|*.spl";
    int counted = 0;
    for (int i = 0; i < io_.ImporterCount(); ++i) {
        const TIconImport& importer = *io_.Importers(i);
        const std::string& main = importer.Extension;
        // ICL, ICO and ANI are already in the fixed filter; an importer without an extension has
        // nothing to list.
        if (main.empty() || SameTextIgnoringCase(main, "ICL") || SameTextIgnoringCase(main, "ICO") ||
            SameTextIgnoringCase(main, "ANI"))
            continue;
        // The label joins patterns with commas and the mask with semicolons: Extension "PNG" with
        // Extensions {"APNG"} gives "*.PNG,*.APNG" and "*.PNG;*.APNG".
        std::string shown = "*." + main, masks = "*." + main;
        for (const std::string& further : importer.Extensions) {
            shown += ",*." + further;
            masks += ";*." + further;
        }
        filter += "|" + importer.Description + " (" + shown + ")|" + masks;
        patterns += ";" + masks;
        ++counted;
    }
    // The "All support files" entry comes first, and only when at least two further importers were
    // listed.
    return counted < 2 ? filter : "All support files|" + patterns + "|" + filter;
}

int TLibraryPrompts::ExtractFromFiles(TQVIconList& list, const std::vector<std::filesystem::path>& files)
{
    TIconBatch batch(files);
    // Each batch step's icons are moved onto the end of the list; the answer is the run's icon
    // count.
    return batch.Run([&list](TIconBatchStep& step) { list.MoveAppend(step.Icons); }).Icons;
}
