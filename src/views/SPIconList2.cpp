/*
 * Presents the icons of a bound icon list as grid items, each an icon pointer with its own
 * selection flag, and keeps a count of the selected items beside them. Metrics and painting follow
 * the view mode: Paint serves both DrawItem at scale 1 and DrawCell at any scale, and DrawPage
 * draws each image slot. Deleting copies the selected icons to the undelete buffer before the list
 * destroys them, and BindIconList and Sort rebuild the items from the list's own order.
 */
#include "views/SPIconList2.h"

#include "common/Text.h"
#include "icon/BitmapDrawing.h"
#include "icon/IconKernel.h"
#include "icon/Resample.h"
#include "views/DragFiles.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {
// Fill for a slot whose exact page is missing and may not be replaced by another page.
constexpr TRgba kSkyBlue{0xA6, 0xCA, 0xF0, 255};

// Turns a cell coordinate into device pixels, rounded to nearest: 5 at scale 1.5 gives 8.
int Scaled(int value, double scale) { return int(std::lround(value * scale)); }
}

void TSPIconList2::SetSelected(int index, bool selected)
{
    TItem& item = items_[std::size_t(index)];
    // Setting the state an item already has returns early, so the count is not changed twice.
    if (item.Selected == selected)
        return;
    item.Selected = selected;
    selectedCount_ += selected ? 1 : -1;
}

std::string TSPIconList2::GetCaption(int index) const { return items_[std::size_t(index)].Icon->Name(); }

void TSPIconList2::SetCaption(int index, const std::string& text) { items_[std::size_t(index)].Icon->SetName(text); }

TItemMetrics TSPIconList2::GetItemMetrics(int index) const
{
    int imageWidth = 0, imageHeight = 0;
    switch (viewMode_) {
    // Desktop shows one 32x32 page. Windows shows a 16 page and a 32 page, the second 21 pixels
    // in, so 21 + 32 = 53 wide.
    case vmDesktop: imageWidth = 32, imageHeight = 32; break;
    case vmWindows: imageWidth = 53, imageHeight = 32; break;
    case vmSpecific: imageWidth = specificWidth_, imageHeight = specificHeight_; break;
    case vmRaw: {
        const TIconResource& pages = items_[std::size_t(index)].Icon->Resource();
        // Raw lays every page in a row 5 pixels apart and is as tall as the tallest page: widths
        // 16, 32 and 48 give 106, and an icon with no pages gives 0.
        for (const TIconPage& page : pages.Pages) {
            imageWidth += page.Width;
            imageHeight = std::max(imageHeight, page.Height);
        }
        if (!pages.Pages.empty())
            imageWidth += 5 * (int(pages.Pages.size()) - 1);
        break;
    }
    }
    // The cell is at least 72 wide and at least 40 wider than its images, and 32 taller for the
    // caption: a 32x32 Desktop image gives a 72x64 cell.
    return {std::max(imageWidth + 40, 72), imageHeight, imageWidth, imageHeight + 32};
}

void TSPIconList2::DrawPage(TBitmap& canvas, const TQVIcon& icon, int x, int y, int width, int height, int bitCount,
                            bool fallback, double scale) const
{
    const auto& pages = icon.Resource().Pages;
    TRect target{Scaled(x, scale), Scaled(y, scale), Scaled(x + width, scale), Scaled(y + height, scale)};
    // An exact page matches width, height and bit count. Without one, and without fallback, the
    // slot shows as a sky-blue box.
    bool exact = std::any_of(pages.begin(), pages.end(), [&](const TIconPage& page) {
        return page.Width == width && page.Height == height && page.BitCount == bitCount;
    });
    if (!exact && !fallback) {
        FillRect(canvas, target.Left, target.Top, target.Width(), target.Height(), kSkyBlue);
        return;
    }
    int w = width, h = height, bits = bitCount;
    if (scale == 1) {
        icon.Draw(canvas, target, w, h, bits);
        return;
    }
    // With fallback, the smallest page that covers the target on both sides is drawn straight into
    // it: a 32x32 slot at scale 2 (64x64) with pages of 48 and 256 uses the 256 page.
    if (fallback) {
        const TIconPage* large = nullptr;
        for (const TIconPage& page : pages)
            if (page.Width >= target.Width() && page.Height >= target.Height() &&
                (!large || page.Width * page.Height < large->Width * large->Height))
                large = &page;
        if (large) {
            w = large->Width, h = large->Height;
            icon.Draw(canvas, target, w, h, bits);
            return;
        }
    }
    // Otherwise the page is drawn at its own size and then enlarged to the target by nearest
    // neighbour.
    TBitmap page(width, height, TPixelFormat::pf32bit);
    icon.Draw(page, {0, 0, width, height}, w, h, bits);
    DrawIconPicture(canvas, target, {EnlargeNearest(page, target.Width(), target.Height()), {}});
}

void TSPIconList2::DrawItem(TBitmap& canvas, bool editing, int y, int x, int index) const
{
    Paint(canvas, editing, y, x, index, 1);
}

void TSPIconList2::DrawCell(TBitmap& canvas, int index, double scale) const
{
    Paint(canvas, false, 0, 0, index, scale);
}

void TSPIconList2::Paint(TBitmap& canvas, bool editing, int y, int x, int index, double scale) const
{
    const TQVIcon& icon = *items_[std::size_t(index)].Icon;
    TItemMetrics metrics = GetItemMetrics(index);
    int w = metrics.CellWidth, h = metrics.CellHeight, top = y + 2;
    // Lines one pixel wide at scale 1 cover the same part of the cell at any scale.
    auto fill = [&](int left, int lineTop, int width, int height) {
        // Scaling both edges and taking the difference lets neighbouring lines meet without gaps
        // at fractional scales.
        int l = Scaled(left, scale), t = Scaled(lineTop, scale);
        FillRect(canvas, l, t, Scaled(left + width, scale) - l, Scaled(lineTop + height, scale) - t, {0, 0, 0, 255});
    };
    switch (viewMode_) {
    case vmDesktop: DrawPage(canvas, icon, x + (w - 32) / 2, top, 32, 32, 8, true, scale); break;
    case vmWindows:
        DrawPage(canvas, icon, x + (w - 50) / 2, top, 16, 16, 8, true, scale);
        DrawPage(canvas, icon, x + ((w - 50) / 2 + 21), top, 32, 32, 8, true, scale);
        break;
    case vmSpecific:
        DrawPage(canvas, icon, x + (w - specificWidth_) / 2, top, specificWidth_, specificHeight_, specificBitCount_,
                 false, scale);
        break;
    case vmRaw: {
        const auto& pages = icon.Resource().Pages;
        std::vector<std::size_t> order(pages.size());
        std::iota(order.begin(), order.end(), 0);
        // Pages are drawn shortest first, with equal heights keeping resource order. Each is 5
        // pixels right of the last, and the row is centred on the width GetItemMetrics measured.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return pages[a].Height < pages[b].Height; });
        int left = x + (w - metrics.ImageWidth) / 2;
        for (std::size_t i : order) {
            DrawPage(canvas, icon, left, top, pages[i].Width, pages[i].Height, pages[i].BitCount, false, scale);
            left += pages[i].Width + 5;
        }
        break;
    }
    }
    // The separator runs 24 pixels above the cell's bottom, 5 pixels in from each side.
    fill(x + 5, y + h - 24, w - 10, 1);
    if (editing) {
        TRect box = CaptionArea(index, x, y);
        fill(box.Left, box.Top, box.Width(), 1);
        fill(box.Left, box.Bottom, box.Width(), 1);
        fill(box.Left, box.Top, 1, box.Height());
        // This edge is one pixel taller so that it reaches the bottom line's row and closes the
        // corner that line leaves open.
        fill(box.Right, box.Top, 1, box.Height() + 1);
    }
}

TCellKey TSPIconList2::CellKey(int index) const
{
    const TQVIcon* icon = items_[std::size_t(index)].Icon;
    // The key is the icon's address plus its revision, so a cached rendering is reused only while
    // both match.
    return {icon, icon->Revision()};
}

void TSPIconList2::SelectAll()
{
    for (TItem& item : items_)
        item.Selected = true;
    selectedCount_ = Count();
}

void TSPIconList2::UnselectAll()
{
    for (TItem& item : items_)
        item.Selected = false;
    selectedCount_ = 0;
}

void TSPIconList2::InvertSelection()
{
    selectedCount_ = 0;
    for (TItem& item : items_) {
        item.Selected = !item.Selected;
        selectedCount_ += item.Selected;
    }
}

void TSPIconList2::DeleteSelected()
{
    // The buffer keeps only the latest deletion, and it is emptied even when no list is bound.
    undelete_.Clear();
    if (!list_)
        return;
    std::unordered_set<const TQVIcon*> doomed;
    for (const TItem& item : items_)
        if (item.Selected) {
            // Each copy is made before the list destroys the original, and the set gives the list
            // the addresses to delete.
            auto copy = std::make_unique<TQVIcon>();
            copy->Assign(*item.Icon);
            undelete_.Add(std::move(copy));
            doomed.insert(item.Icon);
        }
    // Items go first: they point at the icons the list is about to destroy.
    std::erase_if(items_, [](const TItem& item) { return item.Selected; });
    selectedCount_ = 0;
    list_->DeleteIcons(doomed);
}

void TSPIconList2::Undelete()
{
    if (list_) {
        for (int i = 0; i < undelete_.Count(); ++i) {
            auto copy = std::make_unique<TQVIcon>();
            // A fresh copy goes to the list, and the new unselected item holds its address, so the
            // buffer can be emptied afterwards.
            copy->Assign(*undelete_.Items(i));
            items_.push_back({copy.get(), false});
            list_->Add(std::move(copy));
        }
    }
    undelete_.Clear();
}

void TSPIconList2::DeleteAll()
{
    items_.clear();
    formats_.clear();
    selectedCount_ = 0;
    undelete_.Clear();
    if (list_)
        list_->Clear();
}

void TSPIconList2::BindIconList(TQVIconList* list)
{
    // Everything from the old list goes first; with a null list nothing is added and no formats
    // are found.
    formats_.clear();
    items_.clear();
    selectedCount_ = 0;
    undelete_.Clear();
    list_ = list;
    if (list_)
        AddItems(0, list_->Count() - 1);
    RebuildFormats();
}

void TSPIconList2::AddItems(int first, int last)
{
    if (!list_)
        return;
    // The range is clipped to the list: AddItems(0, -1) adds nothing, and a last index past the
    // end stops at the last icon.
    for (int i = std::max(first, 0); i <= last && i < list_->Count(); ++i)
        items_.push_back({list_->Items(i), false});
}

void TSPIconList2::RebuildFormats()
{
    formats_.clear();
    if (!list_)
        return;
    for (int i = 0; i < list_->Count(); ++i)
        for (const TIconPage& page : list_->Items(i)->Resource().Pages) {
            TImageFormat format{std::uint16_t(page.Width), std::uint16_t(page.Height), std::uint16_t(page.BitCount)};
            if (std::find(formats_.begin(), formats_.end(), format) == formats_.end())
                formats_.push_back(format);
        }
}

std::unique_ptr<TDragFiles> TSPIconList2::DragSelected() const { return std::make_unique<TDragFiles>(*this); }

std::vector<int> TSPIconList2::GetSelectedIndexes() const
{
    std::vector<int> indexes;
    if (!list_ || selectedCount_ == 0)
        return indexes;
    // An address-to-index map is built once per call. Selected items whose icon is no longer in
    // the list are skipped.
    std::unordered_map<const TQVIcon*, int> position;
    for (int i = 0; i < list_->Count(); ++i)
        position.emplace(list_->Items(i), i);
    for (const TItem& item : items_)
        if (item.Selected)
            if (auto found = position.find(item.Icon); found != position.end())
                indexes.push_back(found->second);
    return indexes;
}

void TSPIconList2::SetViewMode(TViewMode mode, int width, int bitCount, int height)
{
    viewMode_ = mode;
    specificWidth_ = width;
    specificBitCount_ = bitCount;
    specificHeight_ = height;
}

void TSPIconList2::Sort(int key)
{
    // Items are rebuilt from the list's order with nothing selected, so key 0 or an unknown key
    // just restores that order.
    items_.clear();
    selectedCount_ = 0;
    AddItems(0, list_ ? list_->Count() - 1 : -1);
    auto pageCount = [](const TItem& item) { return item.Icon->ImageCount(); };
    switch (key) {
    case 1:
        std::stable_sort(items_.begin(), items_.end(),
                         [](const TItem& a, const TItem& b) { return LessIgnoringCase(a.Icon->Name(), b.Icon->Name()); });
        break;
    case 2:
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const TItem& a, const TItem& b) { return pageCount(a) > pageCount(b); });
        break;
    case 3:
        // Key 3 moves items only in Specific mode, and keeps the order within both groups.
        if (viewMode_ == vmSpecific)
            std::stable_partition(items_.begin(), items_.end(), [this](const TItem& item) {
                return item.Icon->HasImageSize(specificWidth_, specificHeight_) &&
                       item.Icon->HasBitCount(specificBitCount_);
            });
        break;
    default: break;
    }
}
