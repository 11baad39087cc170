/*
 * Keeps an ordered list of owned icons and tracks whether the list changed. modified_ records
 * changes to the list itself. IsModified also consults each icon's own Modified flag, and
 * SetModified(false) clears both. RemoveDuplicates groups icons by a hash of their pages and
 * confirms each match with SameImages before dropping an icon.
 */
#include "icon/QVIconList.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace {
// A hash of the page count and every page's bytes, in order.
std::uint64_t PagesHash(const TQVIcon& icon)
{
    // The hash starts from the page count and folds in each page with an xor followed by a
    // multiply, so the order of the pages changes the result. Equal hashes do not prove equal
    // pages, which is why RemoveDuplicates also calls SameImages.
    std::uint64_t hash = std::uint64_t(icon.ImageCount());
    for (int i = 0; i < icon.ImageCount(); ++i) {
        std::string_view bytes(reinterpret_cast<const char*>(icon.ImageBits(i)), icon.ImageSize(i));
        hash = (hash ^ std::hash<std::string_view>{}(bytes)) * 0x9E3779B97F4A7C15ull;
    }
    return hash;
}
}

void TQVIconList::Add(std::unique_ptr<TQVIcon> icon)
{
    items_.push_back(std::move(icon));
    modified_ = true;
}

void TQVIconList::AppendCopies(const TQVIconList& source)
{
    // Taken before appending: the source may be this list.
    std::vector<const TQVIcon*> icons;
    icons.reserve(source.items_.size());
    for (const auto& icon : source.items_)
        icons.push_back(icon.get());
    AppendCopies(icons);
}

void TQVIconList::AppendCopies(const std::vector<const TQVIcon*>& icons)
{
    for (const TQVIcon* icon : icons) {
        auto copy = std::make_unique<TQVIcon>();
        copy->Assign(*icon);
        items_.push_back(std::move(copy));
    }
}

void TQVIconList::MoveAppend(TQVIconList& source)
{
    // Appending a list to itself, or appending an empty list, changes nothing and marks nothing.
    if (&source == this || source.items_.empty())
        return;
    // The owning pointers are moved, so the icons are transferred rather than copied, and the
    // source is then emptied.
    items_.insert(items_.end(), std::make_move_iterator(source.items_.begin()),
                  std::make_move_iterator(source.items_.end()));
    source.items_.clear();
    source.modified_ = true;
    modified_ = true;
}

std::unique_ptr<TQVIcon> TQVIconList::Delete(int index, bool destroy)
{
    // Ownership is taken before the erase. With destroy the icon is released and a null pointer is
    // returned; otherwise the caller receives the icon.
    std::unique_ptr<TQVIcon> icon = std::move(items_[std::size_t(index)]);
    items_.erase(items_.begin() + index);
    modified_ = true;
    if (destroy)
        icon.reset();
    return icon;
}

void TQVIconList::Clear()
{
    items_.clear();
    modified_ = true;
}

void TQVIconList::DeleteIcons(const std::unordered_set<const TQVIcon*>& icons)
{
    // remove_if keeps the remaining icons in their order. When no icon matches, the list and its
    // flag are left untouched.
    auto kept = std::remove_if(items_.begin(), items_.end(), [&](const auto& icon) { return icons.count(icon.get()); });
    if (kept == items_.end())
        return;
    items_.erase(kept, items_.end());
    modified_ = true;
}

bool TQVIconList::IsModified() const
{
    return modified_ || std::any_of(items_.begin(), items_.end(), [](const auto& icon) { return icon->Modified; });
}

void TQVIconList::SetModified(bool modified)
{
    // Setting true marks only the list. Setting false also clears every icon's own flag, so
    // IsModified then reports false.
    modified_ = modified;
    if (!modified)
        for (auto& icon : items_)
            icon->Modified = false;
}

bool TQVIconList::RemoveDuplicates(int& removed)
{
    removed = 0;
    std::unordered_multimap<std::uint64_t, const TQVIcon*> kept;
    kept.reserve(items_.size());
    std::vector<std::unique_ptr<TQVIcon>> survivors;
    survivors.reserve(items_.size());
    // The first icon of each group with equal pages survives and later ones count as removed;
    // names are not compared. For example, A, B, A2, with A2's pages equal to A's, leaves A and B
    // with removed set to 1.
    for (auto& icon : items_) {
        std::uint64_t hash = PagesHash(*icon);
        auto [first, last] = kept.equal_range(hash);
        bool duplicate = std::any_of(first, last, [&](const auto& entry) { return entry.second->SameImages(*icon); });
        if (duplicate) {
            ++removed;
            continue;
        }
        kept.emplace(hash, icon.get());
        survivors.push_back(std::move(icon));
    }
    items_ = std::move(survivors); // the duplicates left behind are destroyed here
    if (removed > 0)
        modified_ = true;
    return true;
}
