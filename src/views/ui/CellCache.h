#pragma once
// TCellCache: renderings of grid cells, each kept under its item and revision while
// their bytes stay within a budget; the least recently used go first.
#include "views/QVImageList2.h"

#include <QImage>

#include <list>
#include <unordered_map>

class TCellCache {
public:
    // Some hundred Raw cells of 256-pixel pages, or a few thousand small cells.
    static constexpr qsizetype kDefaultBudget = qsizetype(64) << 20;

    explicit TCellCache(qsizetype budget = kDefaultBudget) : budget_(budget) {}

    // The rendering kept for the key in the view mode, or null.
    const QImage* Find(const TCellKey& key, int viewMode);
    // Keeps a new rendering, dropping the least recently used ones to make room, and
    // answers it; one that cannot be kept (no item, or larger than the budget) is
    // answered all the same, valid until the next call.
    const QImage& Keep(const TCellKey& key, int viewMode, QImage image);
    void Clear();
    qsizetype Bytes() const { return bytes_; }
    std::size_t Count() const { return cells_.size(); }

private:
    struct TCell {
        TCellKey Key;
        int ViewMode;
        QImage Image;
        std::list<const void*>::iterator Use;
    };
    void Drop(const void* item);

    qsizetype budget_, bytes_ = 0;
    std::unordered_map<const void*, TCell> cells_;
    std::list<const void*> uses_; // the most recent first
    QImage unkept_;
};
