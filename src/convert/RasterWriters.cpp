// Writers of our own for formats that ImageMagick reads but does not write (Utah
// RLE), or not at every depth the table offers (TGA at 16 bits, PCX at 4 bits, BMP at
// 16 bits). PNG has a file of its own.
#include "convert/ImageCoders.h"

#include "common/ByteWriter.h"
#include "icon/Dib.h"

#include <algorithm>

namespace {
// The bitmap at 24 bits, or at 8 when it has a palette.
TBitmap AtTrueColour(const TBitmap& bitmap)
{
    TBitmap copy = bitmap;
    copy.SetPixelFormat(TPixelFormat::pf24bit);
    return copy;
}

TBitmap AtLeastEightBits(const TBitmap& bitmap)
{
    TBitmap copy = bitmap;
    if (copy.BitCount() < 8)
        copy.SetPixelFormat(TPixelFormat::pf8bit);
    return copy;
}

}

int WriteWindowsBitmap(const std::filesystem::path& file, const TBitmap& bitmap, int)
{
    return SaveCoderFile(file, EncodeBmpFile(bitmap));
}

int WriteUtahRle(const std::filesystem::path& file, const TBitmap& source, int)
{
    if (source.Width() > 0x7FFF || source.Height() > 0x7FFF)
        return rcNotSupportCommand;
    // A gray palette picture is one 8-bit channel; others are stored as red, green and
    // blue channels, since readers do not apply colour maps to a single channel.
    TBitmap bitmap = AtLeastEightBits(source);
    bool gray = bitmap.BitCount() == 8 && std::all_of(bitmap.Palette().begin(), bitmap.Palette().end(),
                                                      [](TRgba c) { return c.R == c.G && c.G == c.B; });
    if (!gray)
        bitmap = AtTrueColour(bitmap);
    int width = bitmap.Width(), height = bitmap.Height(), channels = gray ? 1 : 3;
    TByteWriter out;
    out.U16(0xCC52);
    out.U16(0);
    out.U16(0);
    out.U16(std::uint16_t(width));
    out.U16(std::uint16_t(height));
    out.U8(0x02); // no background
    out.U8(std::uint8_t(channels));
    out.U8(8); // bits per channel
    out.U8(0); // no colour maps
    out.U8(0);
    out.U8(0); // filler after "no background"
    // Rows bottom first; each channel as one long byte-data operation.
    for (int y = height - 1; y >= 0; --y) {
        for (int channel = 0; channel < channels; ++channel) {
            out.U8(2); // set colour
            out.U8(std::uint8_t(channel));
            out.U8(5 | 0x40); // byte data, long form
            out.U8(0);
            out.U16(std::uint16_t(width - 1));
            for (int x = 0; x < width; ++x)
                out.U8(gray ? bitmap.Pixel(x, y).R : bitmap.Row(y)[3 * x + 2 - channel]);
            if (width & 1)
                out.U8(0);
        }
        out.U8(1); // skip to the next line
        out.U8(1);
    }
    out.U8(7); // end of image
    out.U8(0);
    return SaveCoderFile(file, out.Data());
}

int WriteTarga(const std::filesystem::path& file, const TBitmap& source, int)
{
    if (source.Width() > 0xFFFF || source.Height() > 0xFFFF)
        return rcNotSupportCommand;
    TBitmap bitmap = AtLeastEightBits(source);
    int bits = bitmap.BitCount();
    TByteWriter out;
    out.U8(0);
    out.U8(bits == 8 ? 1 : 0);
    out.U8(bits == 8 ? 1 : 2);
    out.U16(0);
    out.U16(bits == 8 ? 256 : 0);
    out.U8(bits == 8 ? 24 : 0);
    out.U16(0);
    out.U16(0);
    out.U16(std::uint16_t(bitmap.Width()));
    out.U16(std::uint16_t(bitmap.Height()));
    out.U8(std::uint8_t(bits));
    out.U8(bits == 32 ? 8 : 0); // alpha bits; rows bottom first
    if (bits == 8)
        for (std::size_t i = 0; i < 256; ++i) {
            TRgba c = i < bitmap.Palette().size() ? bitmap.Palette()[i] : TRgba{};
            out.U8(c.B);
            out.U8(c.G);
            out.U8(c.R);
        }
    std::size_t rowBytes = std::size_t(bitmap.Width()) * std::size_t(bits / 8);
    for (int y = bitmap.Height() - 1; y >= 0; --y)
        out.Bytes({bitmap.Row(y), rowBytes});
    return SaveCoderFile(file, out.Data());
}

int WritePcx(const std::filesystem::path& file, const TBitmap& source, int)
{
    if (source.Width() > 0xFFFF || source.Height() > 0xFFFF)
        return rcNotSupportCommand;
    TBitmap bitmap = source;
    if (bitmap.BitCount() > 8)
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    int bits = bitmap.BitCount(), width = bitmap.Width(), height = bitmap.Height();
    // 1 bit: one plane; 4 bits: four planes of one bit; 8 bits: one plane; 24 bits: three.
    int planes = bits == 4 ? 4 : bits == 24 ? 3 : 1;
    int planeBits = bits == 8 || bits == 24 ? 8 : 1;
    std::size_t lineBytes = (std::size_t(width) * std::size_t(planeBits) + 7) / 8;
    lineBytes += lineBytes & 1;
    TByteWriter out;
    out.U8(10);
    out.U8(5);
    out.U8(1);
    out.U8(std::uint8_t(planeBits));
    out.U16(0);
    out.U16(0);
    out.U16(std::uint16_t(width - 1));
    out.U16(std::uint16_t(height - 1));
    out.U16(72);
    out.U16(72);
    for (std::size_t i = 0; i < 16; ++i) {
        TRgba c = bits <= 4 && i < bitmap.Palette().size() ? bitmap.Palette()[i] : TRgba{};
        out.U8(c.R);
        out.U8(c.G);
        out.U8(c.B);
    }
    out.U8(0);
    out.U8(std::uint8_t(planes));
    out.U16(std::uint16_t(lineBytes));
    out.U16(1);
    out.Zeros(58);
    std::vector<std::uint8_t> line(lineBytes * std::size_t(planes));
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        const std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                for (int p = 0; p < 3; ++p)
                    line[std::size_t(p) * lineBytes + std::size_t(x)] = row[3 * x + 2 - p];
            } else if (bits == 8) {
                line[std::size_t(x)] = row[x];
            } else {
                unsigned index = bits == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4);
                for (int p = 0; p < planes; ++p)
                    if (index & (1u << p))
                        line[std::size_t(p) * lineBytes + std::size_t(x >> 3)] |= std::uint8_t(0x80u >> (x & 7));
            }
        }
        for (std::size_t at = 0; at < line.size();) {
            std::size_t run = 1;
            while (run < 63 && at + run < line.size() && line[at + run] == line[at])
                ++run;
            if (run > 1 || line[at] >= 0xC0)
                out.U8(std::uint8_t(0xC0 | run));
            out.U8(line[at]);
            at += run;
        }
    }
    if (bits == 8) {
        out.U8(12);
        for (std::size_t i = 0; i < 256; ++i) {
            TRgba c = i < bitmap.Palette().size() ? bitmap.Palette()[i] : TRgba{};
            out.U8(c.R);
            out.U8(c.G);
            out.U8(c.B);
        }
    }
    return SaveCoderFile(file, out.Data());
}
