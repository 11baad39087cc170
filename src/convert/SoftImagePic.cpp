// SoftImage PIC: a 104-byte big-endian header, channel packets, then the rows top
// first, each channel packet's channels stored uncompressed, as pure runs or mixed.
#include "convert/ImageCoders.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"

#include <array>

namespace {
constexpr std::uint32_t kMagic = 0x5380F634;
// Bits of a packet's channel mask. Whatever order the bits are set in, a packet's channels are
// read as red, green, blue, alpha.
constexpr int kRed = 0x80, kGreen = 0x40, kBlue = 0x20, kAlpha = 0x10;

struct TPacket {
    int Type;
    std::vector<int> Channels; // byte offsets into R, G, B, A
};

// One row of one packet into the RGBA row.
void ReadPacketRow(TByteReader& in, const TPacket& packet, std::vector<std::array<std::uint8_t, 4>>& row)
{
    std::size_t width = row.size();
    auto readPixel = [&](std::array<std::uint8_t, 4>& pixel) {
        for (int channel : packet.Channels)
            pixel[std::size_t(channel)] = in.U8();
    };
    if (packet.Type == 0) {
        for (auto& pixel : row)
            readPixel(pixel);
        return;
    }
    for (std::size_t x = 0; x < width;) {
        // For run-length packets every chunk starts with a count byte; type 0 never reaches this
        // loop.
        std::size_t count = in.U8();
        // A run longer than the rest of the row is cut at the row's end, but all of its value
        // bytes are still consumed.
        if (packet.Type == 1) { // pure runs: count, then the value
            std::array<std::uint8_t, 4> value{};
            readPixel(value);
            for (std::size_t k = 0; k < count && x < width; ++k, ++x)
                for (int channel : packet.Channels)
                    row[x][std::size_t(channel)] = value[std::size_t(channel)];
        } else if (count < 128) { // mixed: count + 1 literal pixels
            // Example: count 2 reads three literal pixels. Literals that would pass the row's end
            // fail the read instead of being clipped.
            for (std::size_t k = 0; k <= count; ++k, ++x) {
                if (x >= width)
                    in.Fail();
                readPixel(row[x]);
            }
        } else { // mixed: a repeated pixel
            // Example: count 130 repeats the value 3 times. Count 128 instead takes a 16-bit
            // big-endian count, so 0x0100 repeats it 256 times.
            std::size_t repeat = count == 128 ? in.U16BE() : count - 127;
            std::array<std::uint8_t, 4> value{};
            readPixel(value);
            for (std::size_t k = 0; k < repeat && x < width; ++k, ++x)
                for (int channel : packet.Channels)
                    row[x][std::size_t(channel)] = value[std::size_t(channel)];
        }
    }
}
}

int DecodeSoftImagePic(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures)
{
    try {
        // Errors raised while reading, including running past the end, land in the catch below and
        // are reported as a bad image.
        TByteReader in(bytes, "bad");
        if (in.U32BE() != kMagic)
            return rcNotImage;
        // The tag sits at byte 88, after the 4-byte magic, the 4-byte version and the 80 zero
        // bytes that WriteSoftImagePic writes.
        in.Seek(88);
        if (in.U8() != 'P' || in.U8() != 'I' || in.U8() != 'C' || in.U8() != 'T')
            return rcNotImage;
        int width = in.U16BE(), height = in.U16BE();
        // Width, height, ratio and fields bring the header to 104 bytes, where the packet list
        // begins.
        in.Seek(104);
        std::vector<TPacket> packets;
        bool alpha = false, chained = true;
        // Packets are read while each one's first byte is nonzero. A ninth packet is rejected, so
        // a chain that never ends cannot grow without bound.
        while (chained) {
            if (packets.size() == 8)
                return rcBadImage;
            chained = in.U8() != 0;
            int size = in.U8(), type = in.U8(), mask = in.U8();
            // Only 8-bit channels and packet types 0 to 2 (uncompressed, pure runs, mixed) are
            // decoded.
            if (size != 8 || type > 2)
                return rcBadImage;
            TPacket packet{type, {}};
            const std::pair<int, int> order[] = {{kRed, 0}, {kGreen, 1}, {kBlue, 2}, {kAlpha, 3}};
            for (auto [bit, channel] : order)
                if (mask & bit)
                    packet.Channels.push_back(channel);
            // Any packet carrying alpha makes the whole picture 32-bit.
            alpha = alpha || (mask & kAlpha);
            packets.push_back(packet);
        }
        if (width == 0 || height == 0)
            return rcBadImage;
        TBitmap bitmap(width, height, alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
        std::vector<std::array<std::uint8_t, 4>> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            // Channels that no packet supplies stay black with opaque alpha, so a file without an
            // alpha packet decodes as fully opaque.
            row.assign(std::size_t(width), {0, 0, 0, 255});
            // Within a row, each packet's data follows the previous packet's, in header order.
            for (const TPacket& packet : packets)
                ReadPacketRow(in, packet, row);
            for (int x = 0; x < width; ++x)
                bitmap.SetPixel(x, y, {row[std::size_t(x)][0], row[std::size_t(x)][1], row[std::size_t(x)][2], row[std::size_t(x)][3]});
        }
        pictures.push_back({std::move(bitmap), alpha ? 32 : 24, -1});
        return rcOk;
    } catch (const EVexilonError&) {
        return rcBadImage;
    }
}

int ReadSoftImagePic(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    return ReadThrough(DecodeSoftImagePic, file, pictures);
}

// Writes a single uncompressed RGB packet with rows top first, so any alpha in the bitmap is not
// stored.
int WriteSoftImagePic(const std::filesystem::path& file, const TBitmap& bitmap, int)
{
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        return rcNotSupportCommand;
    TByteWriter out;
    out.U32BE(kMagic);
    out.U32BE(0x40600000); // version 3.5 as a float
    out.Zeros(80);
    out.Bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("PICT"), 4));
    out.U16BE(static_cast<std::uint16_t>(bitmap.Width()));
    out.U16BE(static_cast<std::uint16_t>(bitmap.Height()));
    out.U32BE(0x3F800000); // aspect ratio 1.0
    out.U16BE(3);          // both fields: a full frame
    out.U16BE(0);
    out.U8(0);             // one packet, not chained
    out.U8(8);
    out.U8(0);             // uncompressed
    out.U8(kRed | kGreen | kBlue);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            TRgba c = bitmap.Pixel(x, y);
            out.U8(c.R);
            out.U8(c.G);
            out.U8(c.B);
        }
    return SaveCoderFile(file, out.Data());
}
