/*
 * Holds a bitmap whose rows are padded to 4 bytes, in formats of 1, 4, 8, 16, 24 or 32 bits per
 * pixel, with a palette for 8 bits and below. Allocate sets size, format, stride and zeroed data,
 * and every other member works on that buffer through Row. Pixel and SetPixel convert one pixel
 * between its stored bits and TRgba, while ToRgba and StoreRgba do the same for the whole bitmap.
 * SetPixelFormat and SetSize rebuild the bitmap and move the new one into place.
 */
#include "icon/Bitmap.h"

#include "common/Error.h"
#include "icon/ColorReduction.h"

#include <algorithm>
#include <string>

// Any value outside the six cases counts as 32 bits.
int BitCountOf(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
    }
    return 32;
}

// Only 1, 4, 8, 16, 24 and 32 map to a format; 2 or 15 give nullopt.
std::optional<TPixelFormat> PixelFormatForBitCount(int bitCount)
{
    switch (bitCount) {
    case 1: return TPixelFormat::pf1bit;
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 16: return TPixelFormat::pf16bit;
    case 24: return TPixelFormat::pf24bit;
    case 32: return TPixelFormat::pf32bit;
    default: return std::nullopt;
    }
}

std::size_t DibStride(std::uint32_t width, int bitCount)
{
    // The product is taken in 64 bits so it cannot overflow. Width 10 at 4 bits gives (40 + 31) /
    // 32 = 2 words, so 8 bytes.
    return ((static_cast<std::uint64_t>(width) * static_cast<unsigned>(bitCount) + 31) / 32) * 4;
}

TBitmap::TBitmap(int width, int height, TPixelFormat format) { Allocate(width, height, format); }

void TBitmap::Allocate(int width, int height, TPixelFormat format)
{
    // Size limits are checked before any member changes.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
        Fail("Bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is too large.");
    width_ = width;
    height_ = height;
    format_ = format;
    stride_ = DibStride(static_cast<std::uint32_t>(width), BitCountOf(format));
    // Zeroed data: indexed pixels start at index 0, and 32-bit pixels start as black with alpha 0.
    data_.assign(stride_ * static_cast<std::size_t>(height), 0);
    switch (format) {
    case TPixelFormat::pf1bit: palette_ = BlackWhitePalette(); break;
    case TPixelFormat::pf4bit: palette_ = StandardPalette16(); break;
    // An 8-bit bitmap starts with 256 opaque black entries.
    case TPixelFormat::pf8bit: palette_.assign(256, TRgba{0, 0, 0, 255}); break;
    default: palette_.clear(); break;
    }
}

void TBitmap::SetPalette(std::vector<TRgba> palette)
{
    // Palettes passed to bitmaps above 8 bits are dropped.
    if (BitCount() <= 8)
        palette_ = std::move(palette);
}

TRgba TBitmap::Pixel(int x, int y) const
{
    // x and y must lie inside the bitmap.
    const std::uint8_t* row = Row(y);
    auto fromPalette = [this](unsigned index) {
        // An index past the palette reads as opaque black, and palette alpha is replaced by 255.
        return index < palette_.size() ? TRgba{palette_[index].R, palette_[index].G, palette_[index].B, 255}
                                       : TRgba{0, 0, 0, 255};
    };
    switch (format_) {
    // Bit 7 is the leftmost pixel: x = 10 reads byte 1, shifted right by 5.
    case TPixelFormat::pf1bit: return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    // An even x is the high nibble and an odd x the low one.
    case TPixelFormat::pf4bit: return fromPalette((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case TPixelFormat::pf8bit: return fromPalette(row[x]);
    case TPixelFormat::pf16bit: {
        // A little-endian 5-5-5 word; expand copies the top bits down, so 31 becomes 255 and 16
        // becomes 128 | 4 = 132.
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        auto expand = [](unsigned five) { return static_cast<std::uint8_t>((five << 3) | (five >> 2)); };
        return {expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31), 255};
    }
    // Stored as blue, green, red.
    case TPixelFormat::pf24bit: return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    case TPixelFormat::pf32bit: return {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
    }
    return {};
}

void TBitmap::SetPixel(int x, int y, TRgba c)
{
    std::uint8_t* row = Row(y);
    switch (format_) {
    case TPixelFormat::pf1bit: {
        unsigned bit = 0x80u >> (x & 7);
        // Any nonzero index sets the bit, and index 0 clears it.
        if (NearestPaletteIndex(palette_, c))
            row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | bit);
        else
            row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~bit);
        break;
    }
    case TPixelFormat::pf4bit: {
        std::uint8_t index = NearestPaletteIndex(palette_, c);
        std::uint8_t& cell = row[x >> 1];
        cell = (x & 1) ? static_cast<std::uint8_t>((cell & 0xF0) | index)
                       : static_cast<std::uint8_t>((cell & 0x0F) | (index << 4));
        break;
    }
    case TPixelFormat::pf8bit: row[x] = NearestPaletteIndex(palette_, c); break;
    case TPixelFormat::pf16bit: {
        // Each channel keeps its top 5 bits: R = 200 becomes 25.
        unsigned v = ((c.R >> 3) << 10) | ((c.G >> 3) << 5) | (c.B >> 3);
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    case TPixelFormat::pf24bit:
        row[3 * x] = c.B;
        row[3 * x + 1] = c.G;
        row[3 * x + 2] = c.R;
        break;
    case TPixelFormat::pf32bit:
        row[4 * x] = c.B;
        row[4 * x + 1] = c.G;
        row[4 * x + 2] = c.R;
        row[4 * x + 3] = c.A;
        break;
    }
}

bool TBitmap::HasAlpha() const
{
    // Only 32-bit bitmaps can say yes, and only when some alpha byte is nonzero; all-zero alpha
    // counts as no alpha.
    if (format_ != TPixelFormat::pf32bit)
        return false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (Row(y)[4 * x + 3] != 0)
                return true;
    return false;
}

std::vector<TRgba> TBitmap::ToRgba() const
{
    std::vector<TRgba> pixels;
    pixels.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels.push_back(Pixel(x, y));
    return pixels;
}

void TBitmap::SetIndexedPixels(std::vector<TRgba> palette, const std::vector<std::uint8_t>& indexes)
{
    int bits = BitCount();
    if (bits > 8)
        return;
    palette_ = std::move(palette);
    // Cleared first because 4-bit and 1-bit pixels are ORed into their bytes.
    std::fill(data_.begin(), data_.end(), 0);
    std::size_t i = 0;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = Row(y);
        // Stops when indexes run out, and the remaining pixels stay at index 0.
        for (int x = 0; x < width_ && i < indexes.size(); ++x, ++i) {
            std::uint8_t index = indexes[i];
            if (bits == 8)
                row[x] = index;
            else if (bits == 4)
                row[x >> 1] = static_cast<std::uint8_t>(row[x >> 1] | ((x & 1) ? index : index << 4));
            else if (index)
                row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
        }
    }
}

void TBitmap::StoreRgba(const std::vector<TRgba>& pixels)
{
    int bits = BitCount();
    if (bits <= 8) {
        // Reduces the colours for this bit count, then stores the palette and indexes it returns.
        TIndexedPixels indexed = ReduceColours(pixels, width_, height_, bits);
        SetIndexedPixels(std::move(indexed.Palette), indexed.Indices);
        return;
    }
    std::size_t i = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, pixels[i++]);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == format_)
        return;
    int from = BitCount(), to = BitCountOf(format);
    // Covers 1 to 4, 1 to 8 and 4 to 8 bits. A 1-bit index 1 stays index 1 under the copied
    // palette, so no colours are reduced.
    if (from < to && to <= 8) {
        // Widening an indexed format keeps the palette and the indexes as they are.
        TBitmap wider(width_, height_, format);
        wider.palette_ = palette_;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                unsigned index = from == 1 ? (Row(y)[x >> 3] >> (7 - (x & 7))) & 1
                                           : ((x & 1) ? Row(y)[x >> 1] & 0x0F : Row(y)[x >> 1] >> 4);
                if (to == 8)
                    wider.Row(y)[x] = std::uint8_t(index);
                else
                    wider.Row(y)[x >> 1] |= std::uint8_t((x & 1) ? index : index << 4);
            }
        *this = std::move(wider);
        return;
    }
    // Every other change goes through RGBA: narrowing to an indexed format reduces colours, and
    // direct formats keep only their bits.
    std::vector<TRgba> pixels = ToRgba();
    Allocate(width_, height_, format);
    StoreRgba(pixels);
}

void TBitmap::SetSize(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    TBitmap resized(width, height, format_);
    resized.palette_ = palette_;
    // Keeps the top-left overlap, row by row; new rows and the bytes past the copy stay zero.
    int rows = std::min(height, height_);
    std::size_t bytes = DibStride(static_cast<std::uint32_t>(std::min(width, width_)), BitCount());
    for (int y = 0; y < rows; ++y)
        std::copy_n(Row(y), bytes, resized.Row(y));
    *this = std::move(resized);
}
