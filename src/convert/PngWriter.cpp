// PNG files written with libpng: palette pictures keep their palette and indexes
// exactly (1, 4 or 8 bits), which ImageMagick's writer does not do reliably.
#include "convert/ImageCoders.h"
#include "icon/ColorReduction.h"

#include <algorithm>
#include <csetjmp>
#include <png.h>

namespace {
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void NoFlush(png_structp) {}

bool SameColour(const png_color& a, const TRgba& b) { return a.red == b.R && a.green == b.G && a.blue == b.B; }

// The rows as PNG wants them: packed indexes as they are (both pack the leftmost
// pixel into the high bits), RGB or RGBA in that byte order.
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
    std::size_t channels = bits == 32 ? 4 : 3;
    std::vector<TRgba> pixels = bitmap.ToRgba();
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t>& row = rows[std::size_t(y)];
        row.resize(std::size_t(width) * channels);
        std::uint8_t* out = row.data();
        for (int x = 0; x < width; ++x) {
            const TRgba& c = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            *out++ = c.R;
            *out++ = c.G;
            *out++ = c.B;
            if (channels == 4)
                *out++ = c.A;
        }
    }
    return rows;
}

// The PNG file of the bitmap; false when libpng fails.
bool EncodePng(const TBitmap& bitmap, std::vector<std::uint8_t>& bytes)
{
    int bits = bitmap.BitCount();
    std::vector<std::vector<std::uint8_t>> rows = PngRows(bitmap);
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());
    // Only the colours that the indexes reach: padding the palette to the depth's full
    // size would cost up to 768 bytes in every small file.
    std::vector<png_color> palette;
    if (bits <= 8) {
        std::size_t used = 1;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const std::uint8_t* row = bitmap.Row(y);
                unsigned index = bits == 8   ? row[x]
                                 : bits == 4 ? (x & 1 ? row[x >> 1] & 15 : row[x >> 1] >> 4)
                                             : (row[x >> 3] >> (7 - (x & 7))) & 1;
                used = std::max(used, std::size_t(index) + 1);
            }
        for (std::size_t i = 0; i < used; ++i) {
            TRgba c = i < bitmap.Palette().size() ? bitmap.Palette()[i] : TRgba{};
            palette.push_back({c.R, c.G, c.B});
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, AppendToVector, NoFlush);
    // Black and white needs no palette: 1-bit gray says the same.
    bool grey = bits == 1 && palette.size() <= 2 &&
                std::equal(palette.begin(), palette.end(), BlackWhitePalette().begin(), SameColour);
    int colourType = grey        ? PNG_COLOR_TYPE_GRAY
                     : bits <= 8 ? PNG_COLOR_TYPE_PALETTE
                     : bits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA
                                  : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), bits <= 8 ? bits : 8,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}

int WritePng(const std::filesystem::path& file, const TBitmap& bitmap, int)
{
    std::vector<std::uint8_t> bytes;
    if (!EncodePng(bitmap, bytes))
        return rcNotSupportCommand;
    return SaveCoderFile(file, bytes);
}
