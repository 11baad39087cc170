#pragma once
// TQVIconList: the ordered, owning list of icons that stands for one library in
// memory. Its modified state is its own flag together with the icons' flags.
#include "icon/QVIcon.h"

#include <memory>
#include <unordered_set>
#include <vector>

class TQVIconList {
public:
    TQVIconList() = default;
    TQVIconList(const TQVIconList&) = delete;
    TQVIconList& operator=(const TQVIconList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TQVIcon* Items(int index) const { return items_[std::size_t(index)].get(); }

    // Takes ownership and appends.
    void Add(std::unique_ptr<TQVIcon> icon);
    // Appends a copy of each of the source's icons; does not set the list's flag.
    void AppendCopies(const TQVIconList& source);
    void AppendCopies(const std::vector<const TQVIcon*>& icons);
    // Moves every icon of the source to the end, in order; the source ends empty.
    void MoveAppend(TQVIconList& source);
    // Removes the icon at index; without destroy it is handed back to the caller.
    std::unique_ptr<TQVIcon> Delete(int index, bool destroy);
    void Clear();
    // Removes and destroys every icon of the set, in one pass; sets the list's flag
    // when any was removed.
    void DeleteIcons(const std::unordered_set<const TQVIcon*>& icons);

    bool IsModified() const;
    // false also resets every icon's flag; true marks only the list.
    void SetModified(bool modified);

    // Removes every icon whose pages equal those of an earlier one; the first of each
    // group stays, in order. Icons are bucketed by a hash of their pages, so only
    // icons of one bucket are compared.
    bool RemoveDuplicates(int& removed);

private:
    std::vector<std::unique_ptr<TQVIcon>> items_;
    bool modified_ = false;
};
