/*
 * Keeps grid cell renderings in least-recently-used order. The map finds a cell by its item, and
 * each cell holds its place in the use list, so touching or dropping a cell needs no search.
 */
#include "views/ui/CellCache.h"

const QImage* TCellCache::Find(const TCellKey& key, int viewMode)
{
    // A null item is never looked up, and a stale revision or a different view mode counts as a
    // miss.
    auto found = key.Item ? cells_.find(key.Item) : cells_.end();
    if (found == cells_.end() || !(found->second.Key == key) || found->second.ViewMode != viewMode)
        return nullptr;
    uses_.splice(uses_.begin(), uses_, found->second.Use);
    return &found->second.Image;
}

const QImage& TCellCache::Keep(const TCellKey& key, int viewMode, QImage image)
{
    if (key.Item)
        Drop(key.Item); // an older rendering of the same item
    qsizetype size = image.sizeInBytes();
    if (!key.Item || size > budget_) {
        unkept_ = std::move(image);
        return unkept_;
    }
    // Evicts from the back of the use list until the new image fits in the budget.
    while (bytes_ + size > budget_)
        Drop(uses_.back());
    uses_.push_front(key.Item);
    bytes_ += size;
    TCell& cell = cells_[key.Item];
    cell = {key, viewMode, std::move(image), uses_.begin()};
    return cell.Image;
}

void TCellCache::Drop(const void* item)
{
    auto found = cells_.find(item);
    if (found == cells_.end())
        return;
    bytes_ -= found->second.Image.sizeInBytes();
    uses_.erase(found->second.Use);
    cells_.erase(found);
}

void TCellCache::Clear()
{
    cells_.clear();
    uses_.clear();
    bytes_ = 0;
}
