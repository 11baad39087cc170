#pragma once
// Page images: the image data of one icon entry, either a BITMAPINFOHEADER page
// (header height doubled, colour table, XOR bits, AND bits) or a PNG-compressed page
// as icon files carry them since Windows Vista. Pages are kept byte for byte; these
// helpers read their format, render them and build new BMP pages.
#include "icon/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

// Larger pages are refused, so a damaged file cannot ask for huge renderings.
constexpr int kMaxPageSide = 2048;

struct TPageFormat {
    int Width = 0;
    int Height = 0;                 // half the header height, rounded, ties to even
    int BitCount = 0;               // 32 for PNG pages
    std::int32_t HeaderHeight = 0;  // twice the height for PNG pages
    bool Png = false;
};

bool IsPngPage(std::span<const std::uint8_t> page);

// Checks that the page is complete (header, colours, XOR and AND bits; for PNG the
// signature and IHDR) and gives its format. Throws EVexilonError when it is not.
TPageFormat ReadPageFormat(std::span<const std::uint8_t> page);

// The page rendered at its own size as 32-bit straight alpha: the alpha channel of a
// 32-bit page where it has one, the AND mask otherwise.
TBitmap DecodePage(std::span<const std::uint8_t> page);

// A BMP page of the picture's size at bitCount bits. The AND mask marks pixels of
// alpha 0 at 32 bits and of alpha below 128 at the other depths, whose masked
// pixels are stored black. A picture already at bitCount bits (below 32) is written
// as it is, all opaque.
std::vector<std::uint8_t> EncodePageImage(const TBitmap& picture, int bitCount);

// A PNG page (RGBA) of the 32-bit straight-alpha picture.
std::vector<std::uint8_t> EncodePngPage(const TBitmap& picture);

// The AND mask offset and row size of a BMP page of the given format.
struct TMaskLayout {
    std::size_t Offset = 0;
    std::size_t Stride = 0;
};
TMaskLayout MaskLayoutOf(std::span<const std::uint8_t> page, const TPageFormat& format);
