#pragma once
// TQVIcon: one icon, a name and an ordered list of page images. The icon owns the
// page buffers and shares its page table with the icon kernel. Operations that can
// fail answer false and keep the reason in LastError; none throws.
#include "common/ByteReader.h"
#include "icon/Bitmap.h"
#include "icon/IconKernel.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TQVIcon {
public:
    TQVIcon() = default;
    TQVIcon(const TQVIcon&) = delete;
    TQVIcon& operator=(const TQVIcon&) = delete;

    // Set by every change; only owners reset it, after loading or saving.
    bool Modified = false;

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name);
    const std::string& LastError() const { return lastError_; }
    // Counts the changes of the pages, so that renderings of the icon can be reused
    // until it changes.
    std::uint64_t Revision() const { return revision_; }

    void Clear();
    // Appends a page holding a copy of the page image; a page the kernel refuses fails.
    bool AddImage(std::span<const std::uint8_t> pageImage);
    // A 4-bit page (standard 16 colours) made from the picture's colour and mask.
    bool AddImageFromHIcon(const TIconPicture& icon);
    // Switches the bitmap to 24 bits (32-bit bitmaps keep their alpha) and adds it
    // through AddImageFromDIB with the bitmap's former depth as the target.
    bool AddImageFromBitmap(TBitmap& bitmap, bool keepFormat, int width, int height, bool makeTransparent, int x,
                            int y);
    // With keepFormat the page is exactly width x height x bitCount; without it the
    // DIB's size, each side clamped to 128, at bitCount bits when that is above 0.
    bool AddImageFromDIB(std::span<const std::uint8_t> dib, bool keepFormat, int width, int height, int bitCount,
                         bool makeTransparent, int x, int y);
    // A new page rendered from page index, sides clamped to 128.
    bool AddConvertedImage(int index, int width, int height, int bitCount);
    void DeleteImage(int index);
    void Assign(const TQVIcon& source);

    int ImageCount() const { return static_cast<int>(resource_.Pages.size()); }
    const std::uint8_t* ImageBits(int index) const { return resource_.Pages[std::size_t(index)].Bits; }
    std::uint32_t ImageSize(int index) const { return resource_.Pages[std::size_t(index)].Size; }
    // The page table: width, height and bit count of every page.
    const TIconResource& Resource() const { return resource_; }

    int FindBestImage(int width, int height, int bitCount) const;
    bool HasImageSize(int width, int height) const;
    bool HasBitCount(int bitCount) const;
    // A page that is not square or not of a standard size (16, 24, 32, 48, 64, 80, 96, 128).
    bool HasNonStandardImage() const;
    // Same page count and the same page bytes, page by page; names are not compared.
    bool SameImages(const TQVIcon& other) const;

    // Draws the page the kernel picks for the three values into the rectangle,
    // scaled; the values come back as the page drawn. Nothing is drawn without pages.
    void Draw(TBitmap& canvas, const TRect& rect, int& width, int& height, int& bitCount) const;
    // Makes the page's pixels of the colour at (x, y) transparent; a PNG page is
    // compressed anew and stays a PNG page.
    void MakeTransparent(int index, int x, int y);

    // The whole icon, or with oneSize a single page of exactly width x height.
    bool SaveToIconFile(const std::filesystem::path& fileName, bool oneSize, int width, int height);
    // Replaces the icon by the next icon record of an ILB library stream.
    bool ReadFromLibraryStream(TByteReader& stream);

private:
    void AddPage(std::vector<std::uint8_t> pageImage);
    bool Guard(auto&& operation);

    TIconResource resource_;
    std::vector<std::vector<std::uint8_t>> buffers_; // the page buffers, parallel to resource_.Pages
    std::string name_;
    std::string lastError_;
    std::uint64_t revision_ = 0;
};
