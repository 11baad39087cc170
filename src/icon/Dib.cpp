/*
 * Reads and writes packed DIBs. ReadDibLayout checks the header and works out where the colour
 * table and bits lie. DecodeDibColours then copies the rows into a TBitmap of the same depth,
 * turning bottom-up storage so that row 0 is the top. WriteDib emits a 40-byte header, a full
 * colour table and rows bottom first; EncodePackedDib and EncodeBmpFile wrap it.
 */
#include "icon/Dib.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kBiRgb = 0;

// Indexed formats get 2^bits entries (2, 16 or 256); formats above 8 bits get no table.
std::uint32_t PaletteSize(const TBitmap& bitmap) { return bitmap.BitCount() <= 8 ? 1u << bitmap.BitCount() : 0; }
}

TDibLayout ReadDibLayout(const TByteReader& reader, int maxSide)
{
    TDibLayout layout;
    std::uint32_t headerSize = reader.U32At(0);
    // The accepted range runs from BITMAPINFOHEADER (40) to BITMAPV5HEADER (124). The colour table
    // is taken to start right after whatever size is given.
    if (headerSize < 40 || headerSize > 124)
        reader.Fail();
    layout.Width = reader.I32At(4);
    layout.HeaderHeight = reader.I32At(8);
    layout.BitCount = reader.U16At(14);
    std::uint32_t compression = reader.U32At(16);
    std::uint32_t coloursUsed = reader.U32At(32);
    // Computed in 64 bits so that negating the smallest int32 cannot overflow.
    std::int64_t rows = layout.HeaderHeight < 0 ? -static_cast<std::int64_t>(layout.HeaderHeight) : layout.HeaderHeight;
    // Rows may reach twice maxSide, which leaves room for icon page headers whose height counts
    // colour and mask rows together.
    if (layout.Width <= 0 || layout.Width > maxSide || rows == 0 || rows > 2 * static_cast<std::int64_t>(maxSide))
        reader.Fail();
    if (!PixelFormatForBitCount(layout.BitCount) || compression != kBiRgb)
        reader.Fail();
    if (layout.BitCount <= 8) {
        std::uint32_t full = 1u << layout.BitCount;
        // A count of 0, or one above 2^bits, means the full table: 8 bits with coloursUsed 0 gives
        // 256 entries.
        layout.PaletteEntries = coloursUsed > 0 && coloursUsed <= full ? coloursUsed : full;
    } else {
        // An optional colour table for palette devices; skipped.
        if (coloursUsed > 256)
            reader.Fail();
        layout.PaletteEntries = coloursUsed;
    }
    layout.PaletteOffset = headerSize;
    // The bits are taken to follow the table directly: a 40-byte header with 16 entries puts them
    // at 104.
    layout.BitsOffset = headerSize + 4 * std::size_t(layout.PaletteEntries);
    if (!reader.Has(0, layout.BitsOffset))
        reader.Fail();
    return layout;
}

TBitmap DecodeDibColours(const TByteReader& reader, const TDibLayout& layout, int rows, bool topDown)
{
    auto format = *PixelFormatForBitCount(layout.BitCount);
    std::size_t stride = DibStride(static_cast<std::uint32_t>(layout.Width), layout.BitCount);
    auto bits = reader.BytesAt(layout.BitsOffset, stride * static_cast<std::size_t>(rows));
    TBitmap bitmap(layout.Width, rows, format);
    if (layout.BitCount <= 8) {
        std::vector<TRgba> palette;
        for (std::uint32_t i = 0; i < layout.PaletteEntries; ++i) {
            auto entry = reader.BytesAt(layout.PaletteOffset + 4 * i, 4);
            // Table entries are stored as B, G, R, reserved; the reserved byte is dropped and each
            // entry is made opaque.
            palette.push_back({entry[2], entry[1], entry[0], 255});
        }
        bitmap.SetPalette(std::move(palette));
    }
    for (int y = 0; y < rows; ++y) {
        // In bottom-up storage, bitmap row 0 comes from the last stored row.
        int source = topDown ? y : rows - 1 - y;
        std::copy_n(bits.data() + static_cast<std::size_t>(source) * stride, stride, bitmap.Row(y));
    }
    return bitmap;
}

void WriteDib(TByteWriter& out, const TBitmap& bitmap, std::int32_t headerHeight)
{
    std::uint32_t imageSize = static_cast<std::uint32_t>(bitmap.Stride() * static_cast<std::size_t>(bitmap.Height()));
    out.U32(40);
    out.I32(bitmap.Width());
    out.I32(headerHeight);
    out.U16(1);
    out.U16(static_cast<std::uint16_t>(bitmap.BitCount()));
    out.U32(kBiRgb);
    out.U32(imageSize);
    // Both resolution fields are left at 0.
    out.I32(0);
    out.I32(0);
    out.U32(PaletteSize(bitmap));
    out.U32(0);
    const auto& palette = bitmap.Palette();
    for (std::size_t i = 0; i < PaletteSize(bitmap); ++i) {
        // Entries past the bitmap's own palette are written as zero, so the table always holds the
        // 2^bits entries that the colours-used field claims.
        TRgba c = i < palette.size() ? palette[i] : TRgba{};
        out.U8(c.B);
        out.U8(c.G);
        out.U8(c.R);
        out.U8(0);
    }
    for (int y = bitmap.Height() - 1; y >= 0; --y)
        out.Bytes({bitmap.Row(y), bitmap.Stride()});
}

std::vector<std::uint8_t> EncodePackedDib(const TBitmap& bitmap)
{
    TByteWriter out;
    WriteDib(out, bitmap, bitmap.Height());
    return out.Take();
}

std::vector<std::uint8_t> EncodeBmpFile(const TBitmap& bitmap)
{
    std::vector<std::uint8_t> dib = EncodePackedDib(bitmap);
    // 14-byte file header, 40-byte info header and the table: 8 bits gives 14 + 40 + 1024 = 1078.
    std::uint32_t bitsOffset = 14 + 40 + 4 * PaletteSize(bitmap);
    TByteWriter out;
    out.Reserve(14 + dib.size());
    out.U8('B');
    out.U8('M');
    out.U32(static_cast<std::uint32_t>(14 + dib.size()));
    out.U32(0);
    out.U32(bitsOffset);
    out.Bytes(dib);
    return out.Take();
}
