#pragma once
// The icon kernel: eight operations on page images and on the page table an icon
// shares with it. Operations that can fail return false and leave the reason for
// GetLastErrorMessage (kept per thread). Operations that produce bytes follow the
// size protocol: called without a destination they set size to the bytes needed;
// called again with a destination of that size they fill it.
#include "icon/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

struct TIconPage {
    int Width = 0;
    int Height = 0; // half the header height
    int BitCount = 0;
    std::uint8_t* Bits = nullptr; // the caller's buffer; the kernel never frees it
    std::uint32_t Size = 0;
    // The kernel's own words.
    std::int32_t HeaderHeight = 0;
    bool Png = false;
};

struct TIconResource {
    std::vector<TIconPage> Pages;
    std::uint32_t Count() const { return static_cast<std::uint32_t>(Pages.size()); }
};

// What stands in for a Windows icon handle: the colour picture (32 bits, straight
// alpha that already honours the mask) and the mask (1 bit, 1 = transparent).
struct TIconPicture {
    TBitmap Color;
    TBitmap Mask;
};

// The kind of image ConvertDIBFormat reads and writes: a packed DIB (header,
// colours, bits) or a page image (header with doubled height, colours, XOR, AND).
enum class TDibKind { PackedDib, PageImage };

// Checks the page image and appends an entry for it; keeps the buffer without copying.
bool AddImageToIconResource(TIconResource& resource, std::uint8_t* bits, std::uint32_t size);

const char* GetLastErrorMessage();

// Writes every page, in order, as an ICO file (saved through a temporary file).
bool WriteIconToICOFile(const TIconResource& resource, const std::filesystem::path& fileName);

// The source at width x height and bitCount bits, of the same kind as the source.
bool ConvertDIBFormat(std::span<const std::uint8_t> source, std::uint8_t* destination, int width, int height,
                      int bitCount, TDibKind kind, std::uint32_t& size);

// The packed DIB of a BMP file held in memory, bottom row first.
bool ReadBitmapFromStream(std::span<const std::uint8_t> bmp, std::uint8_t* destination, std::uint32_t& size);

// The page image of a packed DIB. A 32-bit page's AND mask follows its alpha
// (transparent where alpha is 0); other depths get an all-opaque mask.
bool DIBToIconImage(std::uint8_t* destination, std::span<const std::uint8_t> dib, std::uint32_t& size);

// Rebuilds the page's AND mask in place so that pixels of the colour at (x, y),
// counted from the top-left pixel, become transparent (their colour becomes black,
// their alpha 0). PNG pages and positions outside the page are left as they are.
void MakeNewANDMaskBasedOnPoint(TIconPage& page, int x, int y);

// The same for a PNG page, which cannot change in place: replacement receives the page
// compressed anew, its pixels of the colour at (x, y) black with alpha 0 and the others
// as they were. Empty for a position outside the page; false when the page cannot be decoded.
bool MakePngPageTransparentAtPoint(const TIconPage& page, int x, int y, std::vector<std::uint8_t>& replacement);

// A rendering of the page that best fits the requested format (see FindBestPage;
// bit count 0 asks for the deepest); the three values are updated to that page.
// None when the resource has no pages or the page cannot be rendered.
std::optional<TIconPicture> MakeIconFromResourceEx(const TIconResource& resource, int& width, int& height,
                                                   int& bitCount);

// Composites the picture into the canvas at the rectangle, scaled to it, honouring
// alpha; parts outside the canvas are clipped.
void DrawIconPicture(TBitmap& canvas, const TRect& rect, const TIconPicture& picture);

// The page that best fits width x height x bitCount: among pages of the exact size
// the deepest (the first of equal depths), where a page of the requested depth ends
// the walk when it is deeper than every exact-size page before it; without one, the
// page whose area is closest (the first of equal distances). 0 without pages.
int FindBestPage(const TIconResource& resource, int width, int height, int bitCount);
