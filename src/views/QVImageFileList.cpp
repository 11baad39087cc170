/*
 * Keeps the image files shown in the grid as thumbnails, with a filter by format and size. items_
 * owns the items. indexOf_ maps each path's native string to its place in items_. While the filter
 * is on, filtered_ holds the places of the passing items in ascending order, and Count, ItemOf and
 * Item work on those view indices. selectedCount_ counts the selected items that pass the filter.
 * Files come in loaded through Add, or pending through AddPending and later Complete. Removals go
 * through Reindex, which rebuilds the index, the pending count and the filter. Any change to an
 * item's look gives it a new Revision, which CellKey pairs with the item's address.
 */
#include "views/QVImageFileList.h"

#include "common/Error.h"
#include "common/Text.h"
#include "convert/ISeeBitmap.h"
#include "icon/BitmapDrawing.h"
#include "icon/Resample.h"

#include <algorithm>
#include <atomic>

namespace {
// Revisions are unique over all items, so that a rendering kept for an item that
// is gone never passes for one of a new item at the same address.
std::uint64_t NextRevision()
{
    // Atomic, so calls from several threads each get a distinct value; the first is 1.
    static std::atomic<std::uint64_t> revision{0};
    return ++revision;
}

constexpr TRgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kNavy{0, 0, 128, 255},
    kSilver{192, 192, 192, 255}, kRed{255, 0, 0, 255};

TBitmap MakeThumbnail(const TBitmap& picture, int boxWidth, int boxHeight)
{
    TBitmap copy = picture;
    // Writers that know no alpha leave it 0: such a picture is opaque.
    if (copy.PixelFormat() == TPixelFormat::pf32bit && !copy.HasAlpha())
        copy.SetPixelFormat(TPixelFormat::pf24bit);
    // Every thumbnail ends up 32-bit, whatever the source format.
    copy.SetPixelFormat(TPixelFormat::pf32bit);
    int width = 0, height = 0;
    ThumbnailSize(copy.Width(), copy.Height(), boxWidth, boxHeight, width, height);
    // A picture that already fits the box is used as it is, without resampling.
    if (width == copy.Width() && height == copy.Height())
        return copy;
    return ResampleBitmap(copy, width, height);
}

// The main type of the extension's format, so that "jpeg" files are of type "JPG".
std::string FormatType(const std::string& extension)
{
    const TISeeImageIO* format = FindImageFormat(extension);
    return format ? format->Extension : extension;
}

std::size_t CharacterCount(const std::string& text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, the code points:
    // "é" is two bytes and counts once.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count)
{
    // seen counts lead bytes, so the loop stops at the start of character count + 1; a shorter
    // text is kept whole, and a count of 0 gives "".
    std::size_t seen = 0, end = 0;
    for (; end < text.size(); ++end)
        if ((text[end] & 0xC0) != 0x80 && seen++ == count)
            break;
    return text.substr(0, end);
}
}

void ThumbnailSize(int width, int height, int boxWidth, int boxHeight, int& thumbWidth, int& thumbHeight)
{
    thumbWidth = width;
    thumbHeight = height;
    // A picture that fits is never enlarged.
    if (width <= boxWidth && height <= boxHeight)
        return;
    // Scaled by the side that overflows most; integers, so that an exact fit stays exact.
    if (std::int64_t(width) * boxHeight >= std::int64_t(height) * boxWidth) {
        thumbWidth = boxWidth;
        thumbHeight = int(std::int64_t(height) * boxWidth / width);
    } else {
        thumbHeight = boxHeight;
        thumbWidth = int(std::int64_t(width) * boxHeight / height);
    }
    // A very thin picture keeps 1 pixel: 1000x1 in 100x100 would give a height of 0.
    thumbWidth = std::max(thumbWidth, 1);
    thumbHeight = std::max(thumbHeight, 1);
}

TQVImageFileItem LoadImageFileItem(const std::filesystem::path& fileName, const std::string& caption, int boxWidth,
                                   int boxHeight)
{
    TQVImageFileItem item;
    item.FileName = fileName;
    item.Caption = caption;
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(fileName, error);
    // An unreadable size shows as 0.
    item.FileSize = error ? 0 : size;
    std::string extension = fileName.extension().string();
    // The extension without its dot: "a.png" gives "png", and a name with no extension gives "".
    item.Extension = extension.empty() ? "" : extension.substr(1);
    // The item counts as failed unless the whole load below succeeds.
    item.State = TQVImageFileItem::isFailed;
    bool loaded = CatchAtEdge(item.ErrorText, [&] {
        TISeeBitmap picture;
        picture.LoadFromFile(fileName);
        if (picture.Width() == 0 || picture.Height() == 0)
            Fail(picture.ErrorText.empty() ? "The image is empty." : picture.ErrorText);
        item.ImageWidth = picture.Width();
        item.ImageHeight = picture.Height();
        item.BitCount = picture.LoadedBitCount;
        item.Thumbnail = MakeThumbnail(picture, boxWidth, boxHeight);
        for (const TISeeSubImage& sub : picture.SubImages)
            item.SubThumbnails.push_back(MakeThumbnail(sub.Bitmap, boxWidth, boxHeight));
        // Several pictures in a file make it animated, except in ICO files (in any letter case).
        item.Animated = !item.SubThumbnails.empty() && !SameTextIgnoringCase(item.Extension, "ICO");
    });
    if (loaded)
        item.State = TQVImageFileItem::isLoaded;
    else
        item.SubThumbnails.clear();
    return item;
}

std::string BitCountText(int bitCount)
{
    // 1, 4 and 8 bits show as colour counts, higher depths as bits with "b", and any other value
    // as "un".
    switch (bitCount) {
    case 1: return "1";
    case 4: return "16";
    case 8: return "256";
    case 15: return "15b";
    case 16: return "16b";
    case 24: return "24b";
    case 32: return "32b";
    default: return "un";
    }
}

std::string ImageInfoText(const TQVImageFileItem& item)
{
    // Rounds down to kilobytes with a floor of 1, so 512 bytes shows as "1k" and a 48x48 32-bit
    // file of 9300 bytes as "48x48x32b 9k".
    std::uint64_t kilobytes = std::max<std::uint64_t>(item.FileSize / 1024, 1);
    return std::to_string(item.ImageWidth) + "x" + std::to_string(item.ImageHeight) + "x" +
           BitCountText(item.BitCount) + " " + std::to_string(kilobytes) + "k";
}

std::string ShortCaption(const std::string& caption)
{
    // Captions of up to 20 characters stay whole; longer ones become 18 characters plus "..", 20
    // in all.
    return CharacterCount(caption) < 21 ? caption : FirstCharacters(caption, 18) + "..";
}

int TQVImageFileList::Count() const { return filterActive_ ? int(filtered_.size()) : int(items_.size()); }

const TQVImageFileItem& TQVImageFileList::ItemOf(int index) const
{
    return *items_[std::size_t(filterActive_ ? filtered_[std::size_t(index)] : index)];
}

TQVImageFileItem& TQVImageFileList::Item(int index) { return const_cast<TQVImageFileItem&>(ItemOf(index)); }

void TQVImageFileList::SetSelected(int index, bool selected)
{
    TQVImageFileItem& item = Item(index);
    // Skipping an unchanged item keeps selectedCount_ exact. The index is a view index, so the
    // item passes the filter and belongs in the count.
    if (item.Selected == selected)
        return;
    item.Selected = selected;
    // A new revision makes a kept rendering of the old look stale.
    item.Revision = NextRevision();
    selectedCount_ += selected ? 1 : -1;
}

void TQVImageFileList::DrawItem(TBitmap& canvas, int index, const TRect& cell, int frame) const
{
    const TQVImageFileItem& item = ItemOf(index);
    int left = cell.Left, top = cell.Top, right = cell.Right, bottom = cell.Bottom;
    // The bevel: white along the top and left, black along the bottom and right.
    FillRect(canvas, left + 1, top + 1, right - left - 2, 1, kWhite);
    FillRect(canvas, left + 1, top + 1, 1, bottom - 20 - top - 1, kWhite);
    FillRect(canvas, left + 1, bottom - 20, right - left - 2, 1, kBlack);
    FillRect(canvas, right - 1, top + 2, 1, bottom - 20 - top - 1, kBlack);
    FillRect(canvas, left + 2, top + 2, right - 1 - left - 2, bottom - 20 - top - 2, item.Selected ? kNavy : kSilver);
    int cellWidth = right - left, cellHeight = bottom - top;
    if (item.State == TQVImageFileItem::isFailed) {
        // A red cross where the picture would be.
        int side = 32, x = left + (cellWidth - side) / 2, y = top + (cellHeight - side - 39) / 2;
        for (int i = 0; i < side; ++i) {
            FillRect(canvas, x + i, y + i, 2, 1, kRed);
            FillRect(canvas, x + side - 1 - i, y + i, 2, 1, kRed);
        }
        return;
    }
    // Frame 0, or a frame past the sub-thumbnails, shows the main thumbnail; frame k shows
    // SubThumbnails[k-1].
    bool sub = frame > 0 && std::size_t(frame) <= item.SubThumbnails.size();
    const TBitmap& picture = sub ? item.SubThumbnails[std::size_t(frame - 1)] : item.Thumbnail;
    DrawOver(canvas, left + (cellWidth - picture.Width()) / 2, top + (cellHeight - picture.Height() - 39) / 2, picture);
}

void TQVImageFileList::NextFrame(int index)
{
    // Every picture of the file in turn: the first, then each further one.
    TQVImageFileItem& item = Item(index);
    // With 2 sub-thumbnails the counter runs 0, 1, 2, 0, ...
    item.FrameCounter = item.FrameCounter >= int(item.SubThumbnails.size()) ? 0 : item.FrameCounter + 1;
    item.Revision = NextRevision();
}

void TQVImageFileList::SelectAll()
{
    // Goes through view indices, so only items that pass the filter are selected; ApplyFilter then
    // recounts.
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, true);
    ApplyFilter();
}

void TQVImageFileList::UnselectAll()
{
    // Every item is unselected, including those the filter hides.
    for (auto& item : items_)
        if (item->Selected) {
            item->Selected = false;
            item->Revision = NextRevision();
        }
    ApplyFilter();
}

TImageCellTexts TQVImageFileList::CellTexts(int index) const
{
    const TQVImageFileItem& item = ItemOf(index);
    TImageCellTexts texts;
    switch (item.State) {
    case TQVImageFileItem::isPending: texts.Info = "Loading..."; break;
    case TQVImageFileItem::isFailed: texts.Info = item.ErrorText; break;
    case TQVImageFileItem::isLoaded: texts.Info = ImageInfoText(item); break;
    }
    texts.Caption = ShortCaption(item.Caption);
    texts.Extension = item.Extension;
    texts.Selected = item.Selected;
    return texts;
}

TCellKey TQVImageFileList::CellKey(int index) const
{
    const TQVImageFileItem& item = ItemOf(index);
    return {&item, item.Revision};
}

bool TQVImageFileList::Add(const std::filesystem::path& fileName, const std::string& caption)
{
    if (IndexOf(fileName) >= 0)
        return false;
    TQVImageFileItem item = LoadImageFileItem(fileName, caption);
    // Add loads the file at once; a file that fails to load is not added.
    if (item.State != TQVImageFileItem::isLoaded)
        return false;
    item.Revision = NextRevision();
    Append(std::make_unique<TQVImageFileItem>(std::move(item)));
    return true;
}

bool TQVImageFileList::AddPending(const std::filesystem::path& fileName, const std::string& caption)
{
    if (IndexOf(fileName) >= 0)
        return false;
    auto item = std::make_unique<TQVImageFileItem>();
    item->FileName = fileName;
    item->Caption = caption;
    std::string extension = fileName.extension().string();
    item->Extension = extension.empty() ? "" : extension.substr(1);
    item->Revision = NextRevision();
    // The item is counted as pending until Complete fills it.
    ++pendingCount_;
    Append(std::move(item));
    return true;
}

void TQVImageFileList::Append(std::unique_ptr<TQVImageFileItem> item)
{
    // A new item is not selected: the selected count stays.
    indexOf_.emplace(item->FileName.native(), items_.size());
    // items_.size() before the push is the new item's place; appending at the end keeps filtered_
    // ascending.
    if (filterActive_ && Passes(*item))
        filtered_.push_back(int(items_.size()));
    items_.push_back(std::move(item));
}

std::vector<std::filesystem::path> TQVImageFileList::PendingFiles() const
{
    std::vector<std::filesystem::path> files;
    for (const auto& item : items_)
        if (item->State == TQVImageFileItem::isPending)
            files.push_back(item->FileName);
    return files;
}

bool TQVImageFileList::Complete(TQVImageFileItem loaded)
{
    int index = IndexOf(loaded.FileName);
    // A path that is not listed, or is already complete, leaves the list unchanged and the result
    // is dropped.
    if (index < 0 || items_[std::size_t(index)]->State != TQVImageFileItem::isPending)
        return false;
    TQVImageFileItem& item = *items_[std::size_t(index)];
    // Taken before the item is replaced, since Passes depends on its state.
    bool passed = !filterActive_ || Passes(item);
    loaded.FileName = std::move(item.FileName); // the key of the index, to the letter
    // The caption and selection belong to the list, not to the load result.
    loaded.Caption = std::move(item.Caption);
    loaded.Selected = item.Selected;
    loaded.Revision = NextRevision();
    item = std::move(loaded);
    --pendingCount_;
    // Loading changes only the size test, which a pending item passes: it may leave the list.
    if (passed && filterActive_ && !Passes(item)) {
        // filtered_ is sorted, so lower_bound finds index. The item was counted as selected while
        // it passed, so the count drops with it.
        filtered_.erase(std::lower_bound(filtered_.begin(), filtered_.end(), index));
        selectedCount_ -= item.Selected;
    }
    return true;
}

void TQVImageFileList::Remove(const std::filesystem::path& fileName)
{
    int index = IndexOf(fileName);
    if (index < 0)
        return;
    // Erasing shifts the places of later items, so the index is rebuilt.
    items_.erase(items_.begin() + index);
    Reindex();
}

void TQVImageFileList::RemoveSelected()
{
    // Only selected items in view are removed; selected items the filter hides stay.
    std::erase_if(items_, [this](const auto& item) { return item->Selected && (!filterActive_ || Passes(*item)); });
    Reindex();
}

int TQVImageFileList::IndexOf(const std::filesystem::path& fileName) const
{
    // Paths are compared as the file system compares them: exactly.
    auto found = indexOf_.find(fileName.native());
    return found == indexOf_.end() ? -1 : int(found->second);
}

void TQVImageFileList::Clear()
{
    items_.clear();
    Reindex();
}

void TQVImageFileList::Reindex()
{
    indexOf_.clear();
    pendingCount_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        indexOf_.emplace(items_[i]->FileName.native(), i);
        pendingCount_ += items_[i]->State == TQVImageFileItem::isPending;
    }
    // Also rebuilds filtered_ and recounts the selection.
    ApplyFilter();
}

void TQVImageFileList::SetFilter(bool active, const std::string& extension, int minimum, int maximum)
{
    filterActive_ = active;
    // Types are compared through their format's main extension, so "jpeg" and "jpg" match; an
    // empty extension allows any type.
    filterType_ = extension.empty() ? "" : FormatType(extension);
    filterMinimum_ = minimum;
    filterMaximum_ = maximum;
    ApplyFilter();
}

bool TQVImageFileList::Passes(const TQVImageFileItem& item) const
{
    if (!filterType_.empty() && !SameTextIgnoringCase(FormatType(item.Extension), filterType_))
        return false;
    // A minimum and maximum of 0 turn the size test off.
    if (filterMinimum_ == 0 && filterMaximum_ == 0)
        return true;
    if (item.State == TQVImageFileItem::isPending)
        return true;
    if (item.State == TQVImageFileItem::isFailed)
        return false;
    // A maximum above 0 requires both sides to be within it.
    if (filterMaximum_ > 0 && (item.ImageWidth > filterMaximum_ || item.ImageHeight > filterMaximum_))
        return false;
    // The minimum is met by either side. With minimum 32 and maximum 64, 48x16 passes, while 16x16
    // and 80x40 do not.
    return item.ImageWidth >= filterMinimum_ || item.ImageHeight >= filterMinimum_;
}

void TQVImageFileList::ApplyFilter()
{
    filtered_.clear();
    selectedCount_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // With the filter off, filtered_ stays empty and every selected item is counted.
        bool passes = !filterActive_ || Passes(*items_[i]);
        if (filterActive_ && passes)
            filtered_.push_back(int(i));
        if (passes && items_[i]->Selected)
            ++selectedCount_;
    }
}
