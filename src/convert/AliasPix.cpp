// Alias PIX: a 10-byte big-endian header (width, height, offsets, bits per pixel),
// then each row top first as runs of a count byte and one pixel (B, G, R or a value).
#include "convert/ImageCoders.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"

int DecodeAliasPix(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures)
{
    try {
        TByteReader in(bytes, "bad");
        // The header fields are read big-endian; the four skipped bytes are the offsets, which the
        // decoder ignores.
        int width = in.U16BE(), height = in.U16BE();
        in.Skip(4);
        int bits = in.U16BE();
        // Only 24-bit colour and 8-bit gray are read; anything else is taken as not this format.
        if (width == 0 || height == 0 || (bits != 24 && bits != 8))
            return rcNotImage;
        // Every pixel takes at least part of a run, so a run-length row of w pixels needs 2 bytes at least.
        if (in.Remaining() < std::size_t(height) * (bits == 24 ? 4 : 2))
            return rcBadImage;
        TBitmap bitmap(width, height, bits == 24 ? TPixelFormat::pf24bit : TPixelFormat::pf8bit);
        if (bits == 8) {
            std::vector<TRgba> gray;
            // 8-bit values are shown through a gray ramp that maps index i to (i, i, i).
            for (int i = 0; i < 256; ++i)
                gray.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255});
            bitmap.SetPalette(gray);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                int count = in.U8();
                // A zero count would never advance x, and the row loop would not end.
                if (count == 0)
                    return rcBadImage;
                TRgba c{};
                if (bits == 24) {
                    c.B = in.U8();
                    c.G = in.U8();
                    c.R = in.U8();
                }
                std::uint8_t value = bits == 8 ? in.U8() : 0;
                // Runs do not cross rows: pixels beyond the row's width are dropped, and the next
                // run starts the next row.
                for (int k = 0; k < count && x < width; ++k, ++x) {
                    if (bits == 24)
                        bitmap.SetPixel(x, y, c);
                    else
                        bitmap.Row(y)[x] = value;
                }
            }
        pictures.push_back({std::move(bitmap), bits, -1});
        return rcOk;
    } catch (const EVexilonError&) {
        return rcBadImage;
    }
}

int ReadAliasPix(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    return ReadThrough(DecodeAliasPix, file, pictures);
}

int WriteAliasPix(const std::filesystem::path& file, const TBitmap& bitmap, int)
{
    // Width and height are 16-bit fields.
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        return rcNotSupportCommand;
    TByteWriter out;
    out.U16BE(static_cast<std::uint16_t>(bitmap.Width()));
    out.U16BE(static_cast<std::uint16_t>(bitmap.Height()));
    out.U16BE(0);
    out.U16BE(0);
    // Always written as 24 bits with zero offsets; the third argument is not used.
    out.U16BE(24);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width();) {
            TRgba c = bitmap.Pixel(x, y);
            int count = 1;
            // Runs stop at 255, the count byte's limit, and at the end of the row, so a row of 300
            // equal pixels is written as runs of 255 and 45.
            while (count < 255 && x + count < bitmap.Width() && bitmap.Pixel(x + count, y) == c)
                ++count;
            out.U8(static_cast<std::uint8_t>(count));
            out.U8(c.B);
            out.U8(c.G);
            out.U8(c.R);
            x += count;
        }
    return SaveCoderFile(file, out.Data());
}
