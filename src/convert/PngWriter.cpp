// PNG files of our own making: palette pictures keep their palette and indexes
// exactly (1, 4 or 8 bits), which ImageMagick's writer does not do reliably. The
// rows are filtered as libpng does by default and compressed with libdeflate, which
// gives smaller files than zlib in a fraction of its time; exporting icons to PNG
// spends most of its time here.
#include "convert/ImageCoders.h"

#include "icon/ColorReduction.h"

#include <algorithm>
#include <cstdlib>
#include <libdeflate.h>
#include <memory>

namespace {
struct TCompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Level 4 still compresses icon pages smaller than zlib's default (which libpng
// uses), in a fraction of its time.
libdeflate_compressor* Compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, TCompressorDeleter> compressor(libdeflate_alloc_compressor(4));
    return compressor.get();
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.insert(out.end(), {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                           std::uint8_t(value)});
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data)
{
    PutBigEndian(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

int Paeth(int left, int up, int upLeft)
{
    int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

// The row through one of PNG's five filters (the row above is all zero for the first);
// answers the sum of the filtered bytes read as signed, by which libpng chooses.
template <int Filter>
std::uint32_t FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::size_t pixelBytes,
                        std::uint8_t* out)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        int up = above[i];
        int predicted = 0;
        if constexpr (Filter == 1)
            predicted = left;
        else if constexpr (Filter == 2)
            predicted = up;
        else if constexpr (Filter == 3)
            predicted = (left + up) / 2;
        else if constexpr (Filter == 4)
            predicted = Paeth(left, up, i >= pixelBytes ? above[i - pixelBytes] : 0);
        out[i] = std::uint8_t(row[i] - predicted);
        sum += std::uint32_t(std::abs(int(std::int8_t(out[i]))));
    }
    return sum;
}

// Appends the row behind its filter byte. Indexed rows go unfiltered; the others take
// the filter of the least sum (libpng's choice).
void PutFilteredRow(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& row,
                    const std::vector<std::uint8_t>& above, std::size_t pixelBytes, bool indexed)
{
    if (indexed) {
        out.push_back(0);
        out.insert(out.end(), row.begin(), row.end());
        return;
    }
    using TFilter = std::uint32_t (*)(const std::uint8_t*, const std::uint8_t*, std::size_t, std::size_t,
                                      std::uint8_t*);
    static constexpr TFilter kFilters[] = {FilterRow<0>, FilterRow<1>, FilterRow<2>, FilterRow<3>, FilterRow<4>};
    std::size_t size = row.size();
    std::vector<std::uint8_t> line(size), best;
    std::uint32_t bestSum = UINT32_MAX;
    int bestFilter = 0;
    for (int filter = 0; filter < 5; ++filter) {
        std::uint32_t sum = kFilters[filter](row.data(), above.data(), size, pixelBytes, line.data());
        if (sum < bestSum) {
            bestSum = sum;
            bestFilter = filter;
            best.swap(line);
            line.resize(size);
        }
    }
    out.push_back(std::uint8_t(bestFilter));
    out.insert(out.end(), best.begin(), best.end());
}

// The rows as PNG wants them: packed indexes as they are (both pack the leftmost
// pixel into the high bits), RGB or RGBA in that byte order (16 bits become RGB).
std::vector<std::vector<std::uint8_t>> PngRows(const TBitmap& bitmap)
{
    int width = bitmap.Width(), height = bitmap.Height(), bits = bitmap.BitCount();
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    if (bits <= 8) {
        std::size_t bytes = (std::size_t(width) * std::size_t(bits) + 7) / 8;
        for (int y = 0; y < height; ++y)
            rows[std::size_t(y)].assign(bitmap.Row(y), bitmap.Row(y) + bytes);
        return rows;
    }
    // 24 and 32 bits are stored B, G, R (, A): only the order changes.
    if (bits == 24 || bits == 32) {
        std::size_t channels = std::size_t(bits / 8);
        for (int y = 0; y < height; ++y) {
            std::vector<std::uint8_t>& row = rows[std::size_t(y)];
            row.assign(bitmap.Row(y), bitmap.Row(y) + std::size_t(width) * channels);
            for (std::size_t i = 0; i < row.size(); i += channels)
                std::swap(row[i], row[i + 2]);
        }
        return rows;
    }
    std::vector<TRgba> pixels = bitmap.ToRgba();
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t>& row = rows[std::size_t(y)];
        for (int x = 0; x < width; ++x) {
            const TRgba& c = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            row.insert(row.end(), {c.R, c.G, c.B});
        }
    }
    return rows;
}

bool SameColour(const TRgba& a, const TRgba& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

std::vector<std::uint8_t> EncodePng(const TBitmap& bitmap)
{
    int bits = bitmap.BitCount();
    bool indexed = bits <= 8;
    // Only the colours that the indexes reach: padding the palette to the depth's full
    // size would cost up to 768 bytes in every small file.
    std::vector<TRgba> palette;
    if (indexed) {
        std::size_t used = 1;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const std::uint8_t* row = bitmap.Row(y);
                unsigned index = bits == 8   ? row[x]
                                 : bits == 4 ? (x & 1 ? row[x >> 1] & 15 : row[x >> 1] >> 4)
                                             : (row[x >> 3] >> (7 - (x & 7))) & 1;
                used = std::max(used, std::size_t(index) + 1);
            }
        for (std::size_t i = 0; i < used; ++i)
            palette.push_back(i < bitmap.Palette().size() ? bitmap.Palette()[i] : TRgba{});
    }
    // Black and white needs no palette: 1-bit gray says the same.
    bool grey = bits == 1 && std::equal(palette.begin(), palette.end(), BlackWhitePalette().begin(), SameColour);
    std::uint8_t colourType = grey ? 0 : indexed ? 3 : bits == 32 ? 6 : 2;

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, std::uint32_t(bitmap.Width()));
    PutBigEndian(header, std::uint32_t(bitmap.Height()));
    header.insert(header.end(), {std::uint8_t(indexed ? bits : 8), colourType, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    if (colourType == 3) {
        std::vector<std::uint8_t> colours;
        for (const TRgba& c : palette)
            colours.insert(colours.end(), {c.R, c.G, c.B});
        PutChunk(out, "PLTE", colours);
    }
    std::vector<std::vector<std::uint8_t>> rows = PngRows(bitmap);
    std::size_t pixelBytes = indexed ? 1 : bits == 32 ? 4 : 3;
    std::vector<std::uint8_t> filtered, zeros(rows.empty() ? 0 : rows[0].size());
    filtered.reserve(rows.size() * (zeros.size() + 1));
    for (std::size_t y = 0; y < rows.size(); ++y)
        PutFilteredRow(filtered, rows[y], y > 0 ? rows[y - 1] : zeros, pixelBytes, indexed);
    std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(Compressor(), filtered.size()));
    compressed.resize(
        libdeflate_zlib_compress(Compressor(), filtered.data(), filtered.size(), compressed.data(), compressed.size()));
    PutChunk(out, "IDAT", compressed);
    PutChunk(out, "IEND", {});
    return out;
}
}

int WritePng(const std::filesystem::path& file, const TBitmap& bitmap, int)
{
    if (!Compressor())
        return rcNoResource;
    return SaveCoderFile(file, EncodePng(bitmap));
}
