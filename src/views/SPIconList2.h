#pragma once
// TSPIconList2: the icons of one icon list as grid items, in one of four view modes,
// with each item's selection, a sort order, an undelete buffer and the distinct
// image formats of the icons. The icon list is bound, not owned.
#include "icon/QVIconList.h"
#include "views/QVImageList2.h"

#include <cstdint>
#include <vector>

struct TImageFormat {
    std::uint16_t Width = 0, Height = 0, BitCount = 0;
    bool operator==(const TImageFormat&) const = default;
};

class TSPIconList2 : public TQVImageList2 {
public:
    int Count() const override { return static_cast<int>(items_.size()); }
    int DeletedCount() const override { return undelete_.Count(); }
    int SelectedCount() const override { return selectedCount_; }
    bool GetSelected(int index) const override { return items_[std::size_t(index)].Selected; }
    void SetSelected(int index, bool selected) override;
    std::string GetCaption(int index) const override;
    void SetCaption(int index, const std::string& text) override;
    TViewMode GetViewMode() const override { return viewMode_; }
    TItemMetrics GetItemMetrics(int index) const override;
    void DrawItem(TBitmap& canvas, bool editing, int y, int x, int index) const override;
    // On a dense screen the Desktop and Windows modes take the smallest page at least as
    // large as the screen's pixels; a specific or raw page, or an icon without so large
    // a page, is shown with each of its pixels enlarged.
    void DrawCell(TBitmap& canvas, int index, double scale) const override;
    TCellKey CellKey(int index) const override;
    void SelectAll() override;
    void UnselectAll() override;
    void InvertSelection() override;
    // Copies the selected icons into the undelete buffer, then deletes them from the list.
    void DeleteSelected() override;
    // Copies of the last deletion come back at the end of the list.
    void Undelete() override;
    void ClearUndelete() override { undelete_.Clear(); }
    std::unique_ptr<TDragFiles> DragSelected() const override;
    // Removes every item and destroys every icon of the bound list, without copies to
    // undelete: what selecting all, deleting and emptying the buffer leave, in one pass.
    void DeleteAll();

    void BindIconList(TQVIconList* list);
    TQVIconList* IconList() const { return list_; }
    // Items for the icons first to last of the bound list (those that exist).
    void AddItems(int first, int last);
    void RebuildFormats();
    int FormatCount() const { return static_cast<int>(formats_.size()); }
    const TImageFormat& FormatAt(int index) const { return formats_[std::size_t(index)]; }
    TQVIcon* IconAt(int index) const { return items_[std::size_t(index)].Icon; }
    // The bound list's indexes of the selected items' icons, in item order.
    std::vector<int> GetSelectedIndexes() const;
    void SetViewMode(TViewMode mode, int width, int bitCount, int height);
    // 0: the list's order; 1: by name; 2: more pages first; 3 (Specific mode only): icons
    // with the specific size and depth first. Stable; every item ends up unselected.
    void Sort(int key);

private:
    struct TItem {
        TQVIcon* Icon = nullptr;
        bool Selected = false;
    };
    void Paint(TBitmap& canvas, bool editing, int y, int x, int index, double scale) const;
    void DrawPage(TBitmap& canvas, const TQVIcon& icon, int x, int y, int width, int height, int bitCount,
                  bool fallback, double scale) const;

    TQVIconList* list_ = nullptr;
    TQVIconList undelete_;
    TViewMode viewMode_ = vmWindows;
    int specificWidth_ = 0, specificHeight_ = 0, specificBitCount_ = 0;
    int selectedCount_ = 0;
    std::vector<TItem> items_;
    std::vector<TImageFormat> formats_;
};
