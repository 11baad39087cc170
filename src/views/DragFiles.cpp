/*
 * Turns the icons selected in a grid into .ico files that a drag can offer. The constructor copies
 * up to kMaxDragFiles selected icons with their 1-based positions. Files writes them on its first
 * call: it makes a folder with mkdtemp, picks distinct names with DragFileNames and saves each
 * icon there. Delete, which the destructor runs, removes that folder with everything in it, so
 * Folder is empty before the first Files call and after Delete.
 */
#include "views/DragFiles.h"

#include "common/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace {
// Room for the number and ".ico" in a file name of 255 bytes.
constexpr std::size_t kMaxBaseBytes = 240;

std::string BaseName(const TDragName& icon)
{
    // A name of only blanks trims to empty and falls back to the position.
    std::string base = Trimmed(icon.IconName);
    if (base.empty()) {
        char digits[16];
        // "%03d" pads to three digits at least: position 7 gives "007", position 1234 gives
        // "1234".
        std::snprintf(digits, sizeof digits, "%03d", icon.Position);
        return digits;
    }
    std::replace(base.begin(), base.end(), '/', '_');
    return CutText(base, kMaxBaseBytes);
}
}

std::vector<std::filesystem::path> DragFileNames(const std::filesystem::path& folder,
                                                 const std::vector<TDragName>& icons)
{
    std::vector<std::filesystem::path> names;
    std::unordered_set<std::string> taken;
    // The next number to try for each name, so a thousand icons of one name stay linear.
    std::unordered_map<std::string, int> nextNumber;
    for (const TDragName& icon : icons) {
        // Icons past the cap get no path.
        if (names.size() == kMaxDragFiles)
            break;
        std::string base = BaseName(icon);
        // n is a reference into the map, so the number reached is kept for later icons of the same
        // base. With three icons named "Star", the first gets "Star.ico" and n stays 0. The second
        // finds that taken and gets "Star1.ico". The third starts at n 1, finds that taken and
        // gets "Star2.ico".
        int& n = nextNumber[base];
        std::string leaf = n == 0 ? base + ".ico" : base + std::to_string(n) + ".ico";
        std::error_code error;
        // exists with an error_code answers false when the check fails, so an unreadable entry
        // counts as free.
        while (taken.contains(leaf) || std::filesystem::exists(folder / leaf, error))
            leaf = base + std::to_string(++n) + ".ico";
        taken.insert(leaf);
        names.push_back(folder / leaf);
    }
    return names;
}

TDragFiles::TDragFiles(const TSPIconList2& items)
{
    for (int i = 0; i < items.Count() && icons_.size() < kMaxDragFiles; ++i) {
        if (!items.GetSelected(i))
            continue;
        auto copy = std::make_unique<TQVIcon>();
        copy->Assign(*items.IconAt(i));
        icons_.push_back({std::move(copy), i + 1});
    }
}

const std::vector<std::filesystem::path>& TDragFiles::Files()
{
    if (!written_) {
        // Set before writing, so a write that fails is not tried again and later calls give the
        // same, possibly empty, list.
        written_ = true;
        Write();
    }
    return files_;
}

void TDragFiles::Write()
{
    if (icons_.empty())
        return;
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    // mkdtemp makes the folder with mode 0700 under a name no one can guess.
    std::string pattern = (temporary / "vexilon-drag-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so on success pattern holds the
    // folder's real name; on failure folder_ stays empty and there are no files.
    if (!mkdtemp(pattern.data()))
        return;
    folder_ = pattern;
    std::vector<TDragName> names;
    for (const TDragged& dragged : icons_)
        names.push_back({dragged.Icon->Name(), dragged.Position});
    std::vector<std::filesystem::path> paths = DragFileNames(folder_, names);
    // DragFileNames gives one path per icon, both capped at kMaxDragFiles, so paths[i] belongs to
    // icons_[i].
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (icons_[i].Icon->SaveToIconFile(paths[i], false, 0, 0))
            files_.push_back(paths[i]);
}

void TDragFiles::Delete()
{
    // The folder is the drag's own: it goes with everything in it.
    std::error_code ignored;
    // An empty folder_ means nothing was written, and remove_all is not called with an empty path.
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ignored);
    files_.clear();
    folder_.clear();
}
