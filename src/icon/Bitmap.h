#pragma once
// TBitmap: the core's raster picture. Rows are stored top row first, each padded to
// 32 bits, with pixels laid out as in a Windows DIB (1 and 4 bits most significant
// first, 16 bits as 5-5-5, 24 bits as B,G,R, 32 bits as B,G,R,A with straight
// alpha), so the UI can show one through a QImage over the same bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit };

int BitCountOf(TPixelFormat format);
// The format for a bit count of 1, 4, 8, 16, 24 or 32; none for any other value.
std::optional<TPixelFormat> PixelFormatForBitCount(int bitCount);

struct TRgba {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
    bool operator==(const TRgba&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

class TBitmap {
public:
    static constexpr int kMaxSide = 32768;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 27;

    TBitmap() = default;
    // A new bitmap is all zero: transparent black at 32 bits, palette index 0 otherwise.
    // Throws EVexilonError for a size beyond the limits above.
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pf32bit);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TPixelFormat PixelFormat() const { return format_; }
    int BitCount() const { return BitCountOf(format_); }
    std::size_t Stride() const { return stride_; }
    std::uint8_t* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* Row(int y) const { return data_.data() + static_cast<std::size_t>(y) * stride_; }

    // Colour table of the 1, 4 and 8 bit formats; empty for the others.
    const std::vector<TRgba>& Palette() const { return palette_; }
    void SetPalette(std::vector<TRgba> palette);

    TRgba Pixel(int x, int y) const;
    // Indexed formats take the nearest palette entry; formats without alpha drop it.
    void SetPixel(int x, int y, TRgba colour);

    // Converts the pixels: 1 bit black/white by luminance, 4 bits to the standard
    // 16-colour palette, 8 bits to an optimised palette, 16 bits as 5-5-5, 32 bits
    // keeps alpha (opaque when coming from a format without it). Widening an indexed
    // format (1 to 4 or 8 bits, 4 to 8) keeps the palette and the indexes.
    void SetPixelFormat(TPixelFormat format);
    // Takes a palette and one index per pixel, top row first (1, 4 and 8-bit formats).
    void SetIndexedPixels(std::vector<TRgba> palette, const std::vector<std::uint8_t>& indexes);
    // Keeps the top-left content; new area is zero.
    void SetSize(int width, int height);

    // A 32-bit bitmap with an alpha byte other than 0 somewhere; writers that know no
    // alpha leave it all 0.
    bool HasAlpha() const;

    // Every pixel as straight-alpha RGBA, top row first.
    std::vector<TRgba> ToRgba() const;

private:
    void Allocate(int width, int height, TPixelFormat format);
    void StoreRgba(const std::vector<TRgba>& pixels);

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = TPixelFormat::pf32bit;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> data_;
    std::vector<TRgba> palette_;
};

// Row size of a DIB row of the given width and bit count, padded to 32 bits.
std::size_t DibStride(std::uint32_t width, int bitCount);
