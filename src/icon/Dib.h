#pragma once
// Device-independent bitmaps: the packed DIB (BITMAPINFOHEADER, colour table, bits,
// bottom row first) that icon pages and BMP files are built from.
#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "icon/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

struct TDibLayout {
    std::int32_t Width = 0;
    std::int32_t HeaderHeight = 0; // as the header holds it; negative for top-down rows
    int BitCount = 0;
    std::size_t PaletteOffset = 0; // from the start of the header
    std::uint32_t PaletteEntries = 0;
    std::size_t BitsOffset = 0;
};

// Reads and checks the header at the reader's position 0: a BITMAPINFOHEADER (or a
// later, longer version), uncompressed, 1/4/8/16/24/32 bits, sides within maxSide.
// The colour table must be present; the bits are checked by the callers, who know
// how many rows there are. Failures throw with the reader's failure text.
TDibLayout ReadDibLayout(const TByteReader& reader, int maxSide);

// The colour bits of rows rows, bottom-up unless topDown, as a bitmap of the DIB's
// own depth with its colour table. Throws when the bits are not all there.
TBitmap DecodeDibColours(const TByteReader& reader, const TDibLayout& layout, int rows, bool topDown);

// Writes a 40-byte header, the colour table padded to 2^bits entries (for 8 bits
// and below) and the bits, bottom row first. headerHeight is written as given.
void WriteDib(TByteWriter& out, const TBitmap& bitmap, std::int32_t headerHeight);

// A whole packed DIB of the bitmap.
std::vector<std::uint8_t> EncodePackedDib(const TBitmap& bitmap);

// The bitmap in BMP file form (BITMAPFILEHEADER, then the packed DIB).
std::vector<std::uint8_t> EncodeBmpFile(const TBitmap& bitmap);
