/*
 * Reads, renders and writes the page images of icon entries, BMP or PNG. ReadPageFormat and
 * MaskLayoutOf check a page and describe it. DecodePage turns either kind into a 32-bit
 * straight-alpha bitmap, and EncodePageImage and EncodePngPage turn such a bitmap back into page
 * bytes. BMP pages go through ReadBmpPage, which checks that the header, colours, XOR bits and AND
 * mask all lie inside the buffer before anything reads them. PNG pages go through libpng's
 * simplified API, and every failure reports through Fail.
 */
#include "icon/PageImage.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"
#include "icon/Dib.h"

#include <algorithm>
#include <cmath>
#include <png.h>

namespace {
const char* const kBadPage = "The icon image is damaged.";
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Reads four bytes starting at at, most significant first, which is how PNG stores its integers;
// the caller must already know that at + 4 bytes exist.
std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// 33 bytes covers the 8-byte signature and the whole 25-byte IHDR chunk. Only the header is
// checked, not the compressed data. The result has the same shape as a BMP page's format: 32 bits
// and a header height of twice the height.
TPageFormat ReadPngFormat(std::span<const std::uint8_t> page)
{
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    if (page.size() < 33 || BigEndian32(page, 8) != 13 || !std::equal(page.begin() + 12, page.begin() + 16, "IHDR"))
        Fail(kBadPage);
    std::uint32_t width = BigEndian32(page, 16), height = BigEndian32(page, 20);
    // Both sides are limited to kMaxPageSide here, so the int casts below cannot turn a large
    // value negative.
    if (width == 0 || height == 0 || width > kMaxPageSide || height > kMaxPageSide)
        Fail(kBadPage);
    return {int(width), int(height), 32, std::int32_t(2 * height), true};
}

// Under the default rounding mode a tie goes to the even neighbour: 34 gives 17, 33 gives 16 and
// 35 gives 18.
int HalfRoundedToEven(std::int32_t headerHeight) { return static_cast<int>(std::nearbyint(headerHeight / 2.0)); }

struct TBmpPage {
    TDibLayout Layout;
    TPageFormat Format;
    TMaskLayout Mask;
};

TBmpPage ReadBmpPage(const TByteReader& reader)
{
    TBmpPage page;
    page.Layout = ReadDibLayout(reader, kMaxPageSide);
    // A header height of 1 would halve to 0 rows, so anything below 2 is refused.
    if (page.Layout.HeaderHeight < 2)
        reader.Fail();
    int height = HalfRoundedToEven(page.Layout.HeaderHeight);
    page.Format = {page.Layout.Width, height, page.Layout.BitCount, page.Layout.HeaderHeight, false};
    std::size_t xorSize = DibStride(std::uint32_t(page.Layout.Width), page.Layout.BitCount) * std::size_t(height);
    // The AND mask starts where the XOR rows end, and both use DibStride-padded rows, the mask at
    // 1 bit per pixel.
    page.Mask.Offset = page.Layout.BitsOffset + xorSize;
    page.Mask.Stride = DibStride(std::uint32_t(page.Layout.Width), 1);
    // Refusing a short buffer here means DecodePage can later read the whole mask without checking
    // again.
    if (!reader.Has(page.Mask.Offset, page.Mask.Stride * std::size_t(height)))
        reader.Fail();
    return page;
}

TBitmap DecodePngPage(std::span<const std::uint8_t> page)
{
    // The IHDR check runs first, so zero or oversized sides are refused before libpng is asked to
    // read the page.
    ReadPngFormat(page);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, page.data(), page.size()))
        Fail(kBadPage);
    if (image.width == 0 || image.height == 0 || image.width > kMaxPageSide || image.height > kMaxPageSide) {
        png_image_free(&image);
        Fail(kBadPage);
    }
    // libpng delivers every colour type as 8-bit channels with alpha in the fourth byte, which is
    // where DecodePage and the encoders look for it.
    image.format = PNG_FORMAT_BGRA;
    TBitmap bitmap(int(image.width), int(image.height), TPixelFormat::pf32bit);
    if (!png_image_finish_read(&image, nullptr, bitmap.Row(0), static_cast<png_int_32>(bitmap.Stride()), nullptr)) {
        png_image_free(&image);
        Fail(kBadPage);
    }
    return bitmap;
}
}

bool IsPngPage(std::span<const std::uint8_t> page)
{
    return page.size() >= 8 && std::equal(page.begin(), page.begin() + 8, kPngSignature);
}

TPageFormat ReadPageFormat(std::span<const std::uint8_t> page)
{
    if (IsPngPage(page))
        return ReadPngFormat(page);
    return ReadBmpPage(TByteReader(page, kBadPage)).Format;
}

TMaskLayout MaskLayoutOf(std::span<const std::uint8_t> page, const TPageFormat& format)
{
    if (format.Png)
        return {};
    return ReadBmpPage(TByteReader(page, kBadPage)).Mask;
}

TBitmap DecodePage(std::span<const std::uint8_t> page)
{
    if (IsPngPage(page))
        return DecodePngPage(page);
    TByteReader reader(page, kBadPage);
    TBmpPage bmp = ReadBmpPage(reader);
    int width = bmp.Format.Width, height = bmp.Format.Height;
    TBitmap picture = DecodeDibColours(reader, bmp.Layout, height, false);
    // The AND mask is used only when the decoded colours carry no alpha of their own, so a 32-bit
    // page with alpha ignores its mask.
    bool useMask = !picture.HasAlpha();
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    if (useMask) {
        auto mask = reader.BytesAt(bmp.Mask.Offset, bmp.Mask.Stride * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            // Mask rows are stored bottom row first, so picture row y reads mask row height - 1 -
            // y. Within a byte the leftmost pixel is the top bit, and a set bit gives alpha 0, a
            // clear bit alpha 255.
            const std::uint8_t* maskRow = mask.data() + std::size_t(height - 1 - y) * bmp.Mask.Stride;
            std::uint8_t* row = picture.Row(y);
            for (int x = 0; x < width; ++x)
                row[4 * x + 3] = ((maskRow[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
        }
    }
    return picture;
}

std::vector<std::uint8_t> EncodePageImage(const TBitmap& picture, int bitCount)
{
    auto format = PixelFormatForBitCount(bitCount);
    // reduced means the picture is already at the requested depth below 32. Any other picture that
    // is not 32-bit is refused, as is a depth with no known pixel format.
    bool reduced = format && bitCount != 32 && picture.PixelFormat() == *format;
    if (!format || (picture.PixelFormat() != TPixelFormat::pf32bit && !reduced))
        Fail("Unsupported icon image format.");
    int width = picture.Width(), height = picture.Height();
    if (reduced) {
        // Reducing the colours a second time could move them: they are written as they are.
        TByteWriter out;
        // The header height is twice the height, as pages require, and the zeroed mask that
        // follows marks every pixel opaque.
        WriteDib(out, picture, 2 * height);
        out.Zeros(DibStride(std::uint32_t(width), 1) * std::size_t(height));
        return out.Take();
    }
    // At 32 bits the alpha channel keeps partial values, so only alpha 0 is masked; lower depths
    // lose alpha, so anything below 128 is masked. For example, alpha 100 is masked and stored
    // black at 8 bits but kept at 32.
    int threshold = bitCount == 32 ? 1 : 128;
    TBitmap colours = picture;
    std::size_t maskStride = DibStride(std::uint32_t(width), 1);
    std::vector<std::uint8_t> mask(maskStride * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = colours.Row(y);
        std::uint8_t* maskRow = mask.data() + std::size_t(height - 1 - y) * maskStride;
        for (int x = 0; x < width; ++x) {
            if (row[4 * x + 3] >= threshold)
                continue;
            maskRow[x >> 3] = std::uint8_t(maskRow[x >> 3] | (0x80u >> (x & 7)));
            // Masked pixels are zeroed before the colour reduction, so they reduce to black.
            if (bitCount != 32)
                std::fill_n(row + 4 * x, 4, 0);
        }
    }
    colours.SetPixelFormat(*format);
    TByteWriter out;
    WriteDib(out, colours, 2 * height);
    out.Bytes(mask);
    return out.Take();
}

std::vector<std::uint8_t> EncodePngPage(const TBitmap& picture)
{
    // A picture that is not 32-bit, or has no columns, is refused.
    if (picture.PixelFormat() != TPixelFormat::pf32bit || picture.Width() == 0)
        Fail("Unsupported icon image format.");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = std::uint32_t(picture.Width());
    image.height = std::uint32_t(picture.Height());
    image.format = PNG_FORMAT_BGRA;
    auto stride = static_cast<png_int_32>(picture.Stride());
    png_alloc_size_t size = 0;
    // The first call has no buffer and only asks for the size needed. The second call writes the
    // bytes and may report fewer, hence the resize.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.Row(0), stride, nullptr))
        Fail("The icon image cannot be compressed.");
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.Row(0), stride, nullptr))
        Fail("The icon image cannot be compressed.");
    bytes.resize(size);
    return bytes;
}
