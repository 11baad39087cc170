#pragma once
// TQVImageFileList: picture files shown as thumbnails, with a filter by type and size.
// An item is made in two steps so that pictures can be decoded off the UI thread:
// AddPending lists the file at once, LoadImageFileItem (safe on any thread) decodes
// it, and Complete hands the result to the list. Add does both steps in one.
#include "views/QVImageList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TQVImageFileItem {
    enum TState { isPending, isLoaded, isFailed };
    TState State = isPending;
    int FrameCounter = 0;
    std::string ErrorText;
    std::filesystem::path FileName;
    std::string Caption;
    TBitmap Thumbnail;                  // 32 bits, at most the thumbnail box
    std::vector<TBitmap> SubThumbnails; // one per further picture of the file
    bool Selected = false;
    std::uint64_t FileSize = 0;
    std::string Extension; // without the dot
    bool Animated = false;
    int ImageWidth = 0, ImageHeight = 0, BitCount = 0;
    std::uint64_t Revision = 0; // counts the changes that show
};

// The size of the thumbnail of a width x height picture in a box: scaled down to fit
// (sides truncated, at least 1) when larger than the box, else its own size.
void ThumbnailSize(int width, int height, int boxWidth, int boxHeight, int& thumbWidth, int& thumbHeight);

// Reads the file and makes its thumbnails; a file that cannot be read gives an item
// in the failed state with the reason. Never throws; safe on any thread.
TQVImageFileItem LoadImageFileItem(const std::filesystem::path& fileName, const std::string& caption,
                                   int boxWidth = 128, int boxHeight = 96);

// "16", "24b", "un" and the others: the depth as the info line shows it.
std::string BitCountText(int bitCount);
// "400x300x24b 12k": the info line of a loaded item.
std::string ImageInfoText(const TQVImageFileItem& item);
// The caption as it fits under a cell: cut to 18 characters and ".." from 21 on.
std::string ShortCaption(const std::string& caption);

class TQVImageFileList : public TQVImageList {
public:
    int Count() const override;
    bool IsAnimated(int index) const override { return ItemOf(index).Animated; }
    int FrameIndex(int index) const override { return ItemOf(index).FrameCounter; }
    int CellWidth() const override { return 138; }
    int CellHeight() const override { return 141; }
    bool GetSelected(int index) const override { return ItemOf(index).Selected; }
    void SetSelected(int index, bool selected) override;
    void DrawItem(TBitmap& canvas, int index, const TRect& cell, int frame) const override;
    void NextFrame(int index) override;
    void SelectAll() override;
    void UnselectAll() override;
    TImageCellTexts CellTexts(int index) const override;
    TCellKey CellKey(int index) const override;

    int SelectedCount() const { return selectedCount_; }
    // Loads the file now and adds it when it reads; false when it does not, or when
    // a file of the same name is listed.
    bool Add(const std::filesystem::path& fileName, const std::string& caption);
    // Lists the file, still to be loaded; false when a file of that name is listed.
    bool AddPending(const std::filesystem::path& fileName, const std::string& caption);
    // The files listed but not loaded yet, in order.
    std::vector<std::filesystem::path> PendingFiles() const;
    bool HasPending() const { return pendingCount_ > 0; }
    // Takes a loaded or failed item in place of the pending one of its file name,
    // keeping its caption and selection; false when no such item waits. Costs no pass
    // over the list unless the item leaves the filter.
    bool Complete(TQVImageFileItem loaded);
    void Remove(const std::filesystem::path& fileName);
    // Removes the selected items among those listed, in one pass.
    void RemoveSelected();
    // The item's index among all items, or -1.
    int IndexOf(const std::filesystem::path& fileName) const;
    // Through the filtered table when the filter is on.
    const TQVImageFileItem& ItemOf(int index) const;
    void Clear();

    // With the filter on, an item is listed when its type is the extension's format
    // (when one is given) and, when minimum or maximum is set, neither side is above
    // the maximum (0: no upper limit) and one side at least reaches the minimum. An
    // item not loaded yet passes the size test; one that failed fails it.
    void SetFilter(bool active, const std::string& extension, int minimum, int maximum);
    bool FilterActive() const { return filterActive_; }

private:
    TQVImageFileItem& Item(int index);
    bool Passes(const TQVImageFileItem& item) const;
    void Append(std::unique_ptr<TQVImageFileItem> item);
    // After items left the list: the index by name, the pending count and the filter.
    void Reindex();
    void ApplyFilter();

    std::vector<std::unique_ptr<TQVImageFileItem>> items_;
    std::unordered_map<std::filesystem::path::string_type, std::size_t> indexOf_; // by file name
    int pendingCount_ = 0;
    int selectedCount_ = 0;
    std::string filterType_; // the format's main extension
    int filterMinimum_ = 0, filterMaximum_ = 0;
    bool filterActive_ = false;
    std::vector<int> filtered_;
};
