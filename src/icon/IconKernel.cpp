/*
 * Entry points for icon resources and DIB conversion that report failure by a false or empty
 * result instead of exceptions. Each runs its body through Guarded, which catches at the edge and
 * keeps the message in a per-thread string for GetLastErrorMessage. Functions that produce bytes
 * follow a size protocol: with no destination they only report the size, and with one they check
 * its capacity, copy and report. Pages are TIconPage entries holding a bits pointer and size.
 * Writing ICO files, choosing the best page, masking a clicked colour and drawing a decoded page
 * all work from these entries.
 */
#include "icon/IconKernel.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"
#include "icon/Dib.h"
#include "icon/PageImage.h"
#include "icon/Resample.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace {
// Each thread has its own message, so concurrent callers do not overwrite each other's text. The
// pointer from GetLastErrorMessage lasts until lastError next changes on that thread.
thread_local std::string lastError;

template <class TOperation>
bool Guarded(TOperation&& operation)
{
    return CatchAtEdge(lastError, operation);
}

// The size protocol over an operation that makes the whole result.
template <class TMake>
bool SizeProtocol(std::uint8_t* destination, std::uint32_t& size, TMake&& make)
{
    return Guarded([&] {
        // The whole result is built even when only the size is asked, so a size query costs a full
        // conversion.
        std::vector<std::uint8_t> bytes = make();
        if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
            Fail("The image is too large.");
        if (destination) {
            // On a short buffer nothing is copied and size keeps the caller's value, because Fail
            // throws before the assignment.
            if (size < bytes.size())
                Fail("The destination buffer is too small.");
            std::copy(bytes.begin(), bytes.end(), destination);
        }
        size = static_cast<std::uint32_t>(bytes.size());
    });
}

// A packed DIB rendered as 32-bit straight alpha; a 32-bit DIB whose alpha is all
// zero (as most writers leave it) counts as opaque.
TBitmap DecodePackedDib(std::span<const std::uint8_t> dib)
{
    TByteReader reader(dib, "The bitmap is damaged.");
    TDibLayout layout = ReadDibLayout(reader, TBitmap::kMaxSide);
    // A negative header height marks top-down rows; ReadDibLayout has already bounded its
    // magnitude.
    int rows = std::abs(layout.HeaderHeight);
    TBitmap picture = DecodeDibColours(reader, layout, rows, layout.HeaderHeight < 0);
    if (picture.BitCount() != 32) {
        // Other depths reach 32 bits through SetPixelFormat, which makes them opaque.
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        return picture;
    }
    if (picture.HasAlpha())
        return picture;
    // A 32-bit DIB with alpha all zero is read as having no alpha, so every pixel is made opaque.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.Row(y)[4 * x + 3] = 255;
    return picture;
}

// Rounded mix, so source 255 at alpha 128 over destination 0 gives 128.
std::uint8_t Blend(int source, int sourceAlpha, int destination) { return std::uint8_t((source * sourceAlpha + destination * (255 - sourceAlpha) + 127) / 255); }
}

bool AddImageToIconResource(TIconResource& resource, std::uint8_t* bits, std::uint32_t size)
{
    return Guarded([&] {
        if (!bits)
            Fail("The icon image is damaged.");
        // Reads the size, depth, stored height and PNG flag from the page bytes, throwing on
        // damaged data.
        TPageFormat format = ReadPageFormat({bits, size});
        // The page records the given pointer and size as they stand.
        resource.Pages.push_back({format.Width, format.Height, format.BitCount, bits, size, format.HeaderHeight, format.Png});
    });
}

const char* GetLastErrorMessage() { return lastError.c_str(); }

bool WriteIconToICOFile(const TIconResource& resource, const std::filesystem::path& fileName)
{
    return Guarded([&] {
        if (resource.Pages.empty())
            Fail("The icon has no images.");
        if (resource.Pages.size() > 0xFFFF)
            Fail("The icon has too many images.");
        TByteWriter out;
        // ICONDIR header: reserved 0, type 1, then the image count.
        out.U16(0);
        out.U16(1);
        out.U16(static_cast<std::uint16_t>(resource.Pages.size()));
        // Image data starts after the 6-byte header and one 16-byte entry per page, so with three
        // pages the first image is at 54.
        std::uint64_t offset = 6 + 16 * resource.Pages.size();
        for (const TIconPage& page : resource.Pages) {
            // A side of 256 or more is stored as 0, since the field is a single byte.
            out.U8(static_cast<std::uint8_t>(page.Width >= 256 ? 0 : page.Width));
            out.U8(static_cast<std::uint8_t>(page.Height >= 256 ? 0 : page.Height));
            // The colour count is 2 for 1 bit and 16 for 4 bits; 8 bits and deeper store 0.
            out.U8(static_cast<std::uint8_t>(page.BitCount < 8 ? 1 << page.BitCount : 0));
            out.U8(0);
            out.U16(1);
            out.U16(static_cast<std::uint16_t>(page.BitCount));
            out.U32(page.Size);
            // Each page's starting offset must fit the 32-bit field.
            if (offset > std::numeric_limits<std::uint32_t>::max())
                Fail("The icon is too large for an icon file.");
            out.U32(static_cast<std::uint32_t>(offset));
            offset += page.Size;
        }
        // Images follow in directory order, matching the offsets just written.
        for (const TIconPage& page : resource.Pages)
            out.Bytes({page.Bits, page.Size});
        SaveFileAtomically(fileName, out.Data());
    });
}

bool ConvertDIBFormat(std::span<const std::uint8_t> source, std::uint8_t* destination, int width, int height,
                      int bitCount, TDibKind kind, std::uint32_t& size)
{
    return SizeProtocol(destination, size, [&] {
        auto format = PixelFormatForBitCount(bitCount);
        // Page images are limited to kMaxPageSide, while plain DIBs are limited to the general
        // bitmap limit.
        int maxSide = kind == TDibKind::PageImage ? kMaxPageSide : TBitmap::kMaxSide;
        if (!format || width <= 0 || height <= 0 || width > maxSide || height > maxSide)
            Fail("Cannot convert to " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                 std::to_string(bitCount) + ".");
        // PageImage sources are decoded as icon page bytes, others as packed DIBs.
        TBitmap picture = kind == TDibKind::PageImage ? DecodePage(source) : DecodePackedDib(source);
        if (picture.Width() != width || picture.Height() != height)
            picture = ResampleBitmap(picture, width, height);
        if (kind == TDibKind::PageImage)
            return EncodePageImage(picture, bitCount);
        // Plain DIBs change depth through SetPixelFormat, so 8 bits gets an optimised palette and
        // 4 bits the standard one.
        picture.SetPixelFormat(*format);
        return EncodePackedDib(picture);
    });
}

bool ReadBitmapFromStream(std::span<const std::uint8_t> bmp, std::uint8_t* destination, std::uint32_t& size)
{
    return SizeProtocol(destination, size, [&] {
        TByteReader file(bmp, "The bitmap is damaged.");
        if (file.U8At(0) != 'B' || file.U8At(1) != 'M')
            file.Fail();
        std::uint32_t bitsOffset = file.U32At(10);
        // This reader sees the bytes after the 14-byte file header, so layout offsets count from
        // there, and the file's bits offset has 14 taken off below.
        TByteReader info(file.BytesAt(14, bmp.size() - 14), "The bitmap is damaged.");
        TDibLayout layout = ReadDibLayout(info, TBitmap::kMaxSide);
        // The bits stand where the file header says, which need not follow the colours.
        if (bitsOffset < 14 + layout.BitsOffset)
            file.Fail();
        layout.BitsOffset = bitsOffset - 14;
        int rows = std::abs(layout.HeaderHeight);
        // The file is re-encoded as a bottom-up packed DIB with a 40-byte header and a full table,
        // whatever header version and row order it used.
        return EncodePackedDib(DecodeDibColours(info, layout, rows, layout.HeaderHeight < 0));
    });
}

bool DIBToIconImage(std::uint8_t* destination, std::span<const std::uint8_t> dib, std::uint32_t& size)
{
    return SizeProtocol(destination, size, [&] {
        TByteReader reader(dib, "The bitmap is damaged.");
        TDibLayout layout = ReadDibLayout(reader, kMaxPageSide);
        // A page needs a positive, bottom-up height within the page limit, so top-down DIBs are
        // refused.
        if (layout.HeaderHeight <= 0 || layout.HeaderHeight > kMaxPageSide)
            reader.Fail();
        int width = layout.Width, height = layout.HeaderHeight;
        std::size_t colourBytes = DibStride(std::uint32_t(width), layout.BitCount) * std::size_t(height);
        std::size_t maskStride = DibStride(std::uint32_t(width), 1);
        TByteWriter out;
        out.Reserve(40 + 4 * layout.PaletteEntries + colourBytes + maskStride * std::size_t(height));
        // The header is copied with only its height, at offset 8, replaced by twice the height,
        // because a page's height covers colour and mask rows together: 32 rows become 64.
        out.Bytes(reader.BytesAt(0, 8));
        out.I32(2 * height);
        // The rest of the header is copied through its end, so longer header versions keep their
        // extra fields.
        out.Bytes(reader.BytesAt(12, layout.PaletteOffset - 12));
        out.Bytes(reader.BytesAt(layout.PaletteOffset, 4 * std::size_t(layout.PaletteEntries)));
        auto colours = reader.BytesAt(layout.BitsOffset, colourBytes);
        out.Bytes(colours);
        // A zero mask bit shows the colour pixel. The mask rows are indexed like the colour rows,
        // so both keep the same bottom-up order.
        std::vector<std::uint8_t> mask(maskStride * std::size_t(height), 0);
        if (layout.BitCount == 32) {
            std::size_t stride = DibStride(std::uint32_t(width), 32);
            auto alpha = [&](int x, int y) { return colours[std::size_t(y) * stride + 4 * std::size_t(x) + 3]; };
            bool hasAlpha = false; // all alpha zero means the DIB has no alpha at all: opaque
            // The scan stops at the first nonzero alpha.
            for (int y = 0; y < height && !hasAlpha; ++y)
                for (int x = 0; x < width && !hasAlpha; ++x)
                    hasAlpha = alpha(x, y) != 0;
            // Only with real alpha are alpha-zero pixels marked in the mask. Bit 7 is the leftmost
            // pixel of each byte, so x = 10 sets 0x20 in byte 1.
            for (int y = 0; y < height && hasAlpha; ++y)
                for (int x = 0; x < width; ++x)
                    if (alpha(x, y) == 0)
                        mask[std::size_t(y) * maskStride + std::size_t(x >> 3)] |= std::uint8_t(0x80u >> (x & 7));
        }
        out.Bytes(mask);
        return out.Take();
    });
}

void MakeNewANDMaskBasedOnPoint(TIconPage& page, int x, int y)
{
    // PNG pages have no AND mask. For those and for points outside the page, the call returns
    // without changing anything.
    if (page.Png || !page.Bits || x < 0 || y < 0 || x >= page.Width || y >= page.Height)
        return;
    Guarded([&] {
        std::span<std::uint8_t> bytes(page.Bits, page.Size);
        TByteReader reader(bytes, "The icon image is damaged.");
        TDibLayout layout = ReadDibLayout(reader, kMaxPageSide);
        // Gives the offset and row size of the AND mask within the page bytes.
        TMaskLayout mask = MaskLayoutOf(bytes, ReadPageFormat(bytes));
        // Rows are read bottom-up for page.Height rows, not for the doubled height in the header.
        TBitmap colours = DecodeDibColours(reader, layout, page.Height, false);
        std::size_t stride = colours.Stride();
        int bits = colours.BitCount();
        // Compare the stored pixel value, not the colour it stands for.
        auto value = [&](int px, int py) {
            const std::uint8_t* row = colours.Row(py);
            switch (bits) {
            case 1: return unsigned(row[px >> 3] >> (7 - (px & 7))) & 1u;
            case 4: return unsigned((px & 1) ? row[px >> 1] & 0x0F : row[px >> 1] >> 4);
            case 8: return unsigned(row[px]);
            case 16: return unsigned(row[2 * px] | (row[2 * px + 1] << 8));
            case 24: return unsigned(row[3 * px] | (row[3 * px + 1] << 8) | (row[3 * px + 2] << 16));
            default: return unsigned(row[4 * px] | (row[4 * px + 1] << 8) | (row[4 * px + 2] << 16));
            }
        };
        // The stored value under the point is the key; matching goes by stored value, so two
        // palette indexes with the same colour are told apart.
        unsigned key = value(x, y);
        TRgba black{0, 0, 0, 0};
        // Every pixel equal to the key is set in the mask and turned black in the colour bits (for
        // indexed formats, the nearest palette entry). All other pixels are cleared in the mask,
        // which undoes earlier transparency.
        for (int py = 0; py < page.Height; ++py) {
            // Decoded row py is stored bottom-up, so its mask row is Height - 1 - py.
            std::uint8_t* maskRow = page.Bits + mask.Offset + std::size_t(page.Height - 1 - py) * mask.Stride;
            for (int px = 0; px < page.Width; ++px) {
                std::uint8_t bit = std::uint8_t(0x80u >> (px & 7));
                if (value(px, py) == key) {
                    maskRow[px >> 3] = std::uint8_t(maskRow[px >> 3] | bit);
                    colours.SetPixel(px, py, black);
                } else {
                    maskRow[px >> 3] = std::uint8_t(maskRow[px >> 3] & ~bit);
                }
            }
        }
        // Colour rows are written back in place and bottom-up. The bitmap has the DIB's width and
        // depth, and both pad rows to 32 bits, so the strides agree.
        std::uint8_t* bitsStart = page.Bits + layout.BitsOffset;
        for (int py = 0; py < page.Height; ++py)
            std::copy_n(colours.Row(py), stride, bitsStart + std::size_t(page.Height - 1 - py) * stride);
    });
}

bool MakePngPageTransparentAtPoint(const TIconPage& page, int x, int y, std::vector<std::uint8_t>& replacement)
{
    // Returning true with an empty replacement means nothing changed.
    replacement.clear();
    if (!page.Png || !page.Bits || x < 0 || y < 0 || x >= page.Width || y >= page.Height)
        return true;
    return Guarded([&] {
        TBitmap picture = DecodePage({page.Bits, page.Size});
        // As on 32-bit BMP pages the colour decides, whatever the alpha.
        const std::uint8_t* keyPixel = picture.Row(y) + 4 * x;
        // The key takes the B, G, R bytes of the 32-bit row layout and leaves alpha out.
        std::uint8_t key[3] = {keyPixel[0], keyPixel[1], keyPixel[2]};
        for (int py = 0; py < picture.Height(); ++py) {
            std::uint8_t* row = picture.Row(py);
            for (int px = 0; px < picture.Width(); ++px)
                if (std::equal(key, key + 3, row + 4 * px))
                    std::fill_n(row + 4 * px, 4, 0);
        }
        replacement = EncodePngPage(picture);
    });
}

int FindBestPage(const TIconResource& resource, int width, int height, int bitCount)
{
    // Returns at once for a page that has the exact size and exactly bitCount and is deeper than
    // any earlier exact-size page. Otherwise the deepest exact-size page wins, or failing that the
    // page whose area is nearest the requested area, earliest on ties. For example, pages 16x16
    // and 32x32 with a request of 24x24 compare 256 and 1024 against 576, giving distances 320 and
    // 448, so page 0 is chosen.
    int exact = -1, exactBits = 0, nearest = 0;
    // Above every distance, so that a request far beyond the largest page still reaches it.
    long long nearestDistance = std::numeric_limits<long long>::max();
    long long wanted = static_cast<long long>(width) * height;
    for (int i = 0; i < static_cast<int>(resource.Pages.size()); ++i) {
        const TIconPage& page = resource.Pages[std::size_t(i)];
        if (page.Width == width && page.Height == height && page.BitCount > exactBits) {
            exact = i;
            exactBits = page.BitCount;
            if (page.BitCount == bitCount)
                return i;
        }
        long long distance = std::llabs(static_cast<long long>(page.Width) * page.Height - wanted);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = i;
        }
    }
    return exact >= 0 ? exact : nearest;
}

std::optional<TIconPicture> MakeIconFromResourceEx(const TIconResource& resource, int& width, int& height,
                                                   int& bitCount)
{
    if (resource.Pages.empty()) {
        lastError = "The icon has no images.";
        return std::nullopt;
    }
    // An empty resource was turned away above, so FindBestPage always returns a valid index here.
    const TIconPage& page = resource.Pages[std::size_t(FindBestPage(resource, width, height, bitCount))];
    std::optional<TIconPicture> picture;
    bool ok = Guarded([&] {
        TBitmap colour = DecodePage({page.Bits, page.Size});
        // The new 1-bit mask starts all zero; a set bit marks each pixel whose alpha is 0.
        TBitmap mask(colour.Width(), colour.Height(), TPixelFormat::pf1bit);
        for (int y = 0; y < colour.Height(); ++y)
            for (int x = 0; x < colour.Width(); ++x)
                if (colour.Row(y)[4 * x + 3] == 0)
                    mask.Row(y)[x >> 3] = std::uint8_t(mask.Row(y)[x >> 3] | (0x80u >> (x & 7)));
        picture = TIconPicture{std::move(colour), std::move(mask)};
    });
    if (!ok)
        return std::nullopt;
    // The in-out sizes are updated only on success, to the chosen page's actual format.
    width = page.Width;
    height = page.Height;
    bitCount = page.BitCount;
    return picture;
}

void DrawIconPicture(TBitmap& canvas, const TRect& rect, const TIconPicture& picture)
{
    if (rect.Width() <= 0 || rect.Height() <= 0 || picture.Color.Width() == 0)
        return;
    // Only the part of the rectangle inside the canvas is drawn; the rest is not scaled.
    int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    int right = std::min(rect.Right, canvas.Width()), bottom = std::min(rect.Bottom, canvas.Height());
    if (left >= right || top >= bottom)
        return;
    TBitmap scaled;
    // The picture is used as it is when its size equals the rectangle's.
    bool sameSize = picture.Color.Width() == rect.Width() && picture.Color.Height() == rect.Height();
    if (!sameSize)
        scaled = ResampleBitmap(picture.Color, rect.Width(), rect.Height());
    const TBitmap& source = sameSize ? picture.Color : scaled;
    // A 32-bit canvas keeps its own alpha and is composited with straight alpha; other canvases
    // are blended opaquely.
    bool withAlpha = canvas.PixelFormat() == TPixelFormat::pf32bit;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* in = source.Row(y - rect.Top);
        for (int x = left; x < right; ++x) {
            const std::uint8_t* s = in + 4 * (x - rect.Left);
            int alpha = s[3];
            if (alpha == 0)
                continue;
            if (withAlpha) {
                std::uint8_t* d = canvas.Row(y) + 4 * x;
                // The canvas keeps the share of its alpha that the source does not cover. For
                // alpha 128 over canvas alpha 255, below is 127 and total is 255, so colours mix
                // 128 to 127. Total is at least alpha, which is nonzero here, so the division is
                // defined.
                int below = d[3] * (255 - alpha) / 255;
                int total = alpha + below;
                for (int k = 0; k < 3; ++k)
                    d[k] = std::uint8_t((s[k] * alpha + d[k] * below + total / 2) / total);
                d[3] = std::uint8_t(total);
            } else {
                TRgba d = canvas.Pixel(x, y);
                // Source bytes are B, G, R, so s[2] is red.
                canvas.SetPixel(x, y, {Blend(s[2], alpha, d.R), Blend(s[1], alpha, d.G), Blend(s[0], alpha, d.B), 255});
            }
        }
    }
}
