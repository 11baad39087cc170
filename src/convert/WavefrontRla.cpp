// Wavefront RLA: a 740-byte big-endian header, a table of row offsets (bottom row
// first), then per row each channel as a length and runs: a count byte n >= 0 repeats
// the next byte n + 1 times, n < 0 is followed by -n literal bytes.
#include "convert/ImageCoders.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kHeaderSize = 740;

void Text(TByteWriter& out, const char* text, std::size_t field)
{
    std::size_t length = std::min(std::strlen(text), field);
    out.Bytes({reinterpret_cast<const std::uint8_t*>(text), length});
    out.Zeros(field - length);
}

TBitmap AtTrueColour(const TBitmap& bitmap)
{
    TBitmap copy = bitmap;
    copy.SetPixelFormat(TPixelFormat::pf24bit);
    return copy;
}

// RLA channel data: literal runs of at most 128 bytes, each led by 256 - length.
std::vector<std::uint8_t> RlaRuns(const std::vector<std::uint8_t>& channel)
{
    std::vector<std::uint8_t> runs;
    for (std::size_t at = 0; at < channel.size();) {
        std::size_t length = std::min<std::size_t>(128, channel.size() - at);
        runs.push_back(std::uint8_t(256 - length));
        runs.insert(runs.end(), channel.begin() + std::ptrdiff_t(at), channel.begin() + std::ptrdiff_t(at + length));
        at += length;
    }
    return runs;
}

// One channel of one row: the runs expand to exactly width values.
void DecodeChannel(TByteReader& in, std::size_t length, std::vector<std::uint8_t>& values)
{
    std::size_t filled = 0;
    auto data = in.Bytes(length);
    for (std::size_t at = 0; at < data.size();) {
        int count = static_cast<std::int8_t>(data[at++]);
        if (count >= 0) {
            if (at >= data.size())
                in.Fail();
            std::uint8_t value = data[at++];
            for (int k = 0; k <= count && filled < values.size(); ++k)
                values[filled++] = value;
        } else {
            for (int k = 0; k < -count; ++k) {
                if (at >= data.size())
                    in.Fail();
                std::uint8_t value = data[at++];
                if (filled < values.size())
                    values[filled++] = value;
            }
        }
    }
}
}

int DecodeRla(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures)
{
    try {
        TByteReader in(bytes, "bad");
        in.Seek(8);
        auto left = std::int16_t(in.U16BE()), right = std::int16_t(in.U16BE());
        auto bottom = std::int16_t(in.U16BE()), top = std::int16_t(in.U16BE());
        in.Skip(2);
        int storage = in.U16BE(), colours = in.U16BE(), mattes = in.U16BE();
        in.Seek(kHeaderSize - 4 - 36 - 32 - 10);
        int bits = in.U16BE();
        int width = right - left + 1, height = top - bottom + 1;
        if (colours == 0)
            colours = 3;
        if (width <= 0 || height <= 0 || storage != 0 || bits != 8 || colours != 3 || mattes > 1)
            return rcNotImage;
        int channels = colours + mattes;
        in.Seek(kHeaderSize);
        std::vector<std::uint32_t> offsets(static_cast<std::size_t>(height));
        for (auto& offset : offsets)
            offset = in.U32BE();
        TBitmap bitmap(width, height, mattes ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
        std::vector<std::uint8_t> values(static_cast<std::size_t>(width));
        for (int row = 0; row < height; ++row) {
            in.Seek(offsets[std::size_t(row)]);
            int y = height - 1 - row;
            for (int channel = 0; channel < channels; ++channel) {
                std::fill(values.begin(), values.end(), channel == 3 ? 255 : 0);
                DecodeChannel(in, in.U16BE(), values);
                // Stored R, G, B, A; a row of the bitmap is B, G, R (, A).
                int byte = channel == 3 ? 3 : 2 - channel;
                int step = mattes ? 4 : 3;
                for (int x = 0; x < width; ++x)
                    bitmap.Row(y)[step * x + byte] = values[std::size_t(x)];
            }
        }
        pictures.push_back({std::move(bitmap), mattes ? 32 : 24, -1});
        return rcOk;
    } catch (const EVexilonError&) {
        return rcBadImage;
    }
}

int ReadRla(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    return ReadThrough(DecodeRla, file, pictures);
}

int WriteRla(const std::filesystem::path& file, const TBitmap& source, int)
{
    if (source.Width() > 0x7FFF || source.Height() > 0x7FFF)
        return rcNotSupportCommand;
    TBitmap bitmap = AtTrueColour(source);
    int width = bitmap.Width(), height = bitmap.Height();
    TByteWriter out;
    for (int pass = 0; pass < 2; ++pass) { // window, then active window: left, right, bottom, top
        out.U16BE(0);
        out.U16BE(std::uint16_t(width - 1));
        out.U16BE(0);
        out.U16BE(std::uint16_t(height - 1));
    }
    out.U16BE(1);      // frame
    out.U16BE(0);      // storage type
    out.U16BE(3);      // colour channels
    out.U16BE(0);      // matte channels
    out.U16BE(0);      // auxiliary channels
    out.U16BE(0xFFFE); // revision
    Text(out, "2.2", 16);
    Text(out, "0.670 0.330", 24);
    Text(out, "0.210 0.710", 24);
    Text(out, "0.140 0.080", 24);
    Text(out, "0.310 0.316", 24);
    out.U32BE(0);
    Text(out, file.filename().string().c_str(), 128);
    Text(out, "", 128);
    Text(out, "Vexilon Pro", 64);
    Text(out, "", 32);
    Text(out, "", 32);
    Text(out, "", 20);
    Text(out, "", 24);
    Text(out, "1.0", 8);
    Text(out, "rgb", 32);
    out.U16BE(0);
    Text(out, "", 12);
    Text(out, "", 32);
    out.U16BE(8); // bits per channel
    out.U16BE(0);
    out.U16BE(8);
    out.U16BE(0);
    out.U16BE(8);
    Text(out, "", 32);
    Text(out, "", 36);
    out.U32BE(0);
    // The offsets of the rows, bottom row first, then the rows.
    std::vector<std::vector<std::uint8_t>> rows;
    std::uint32_t offset = std::uint32_t(out.Size() + 4 * std::size_t(height));
    std::vector<std::uint32_t> offsets;
    for (int y = height - 1; y >= 0; --y) {
        TByteWriter row;
        for (int channel = 2; channel >= 0; --channel) { // R, G, B: bytes 2, 1, 0 of a BGR pixel
            std::vector<std::uint8_t> values(static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x)
                values[std::size_t(x)] = bitmap.Row(y)[3 * x + channel];
            std::vector<std::uint8_t> runs = RlaRuns(values);
            row.U16BE(std::uint16_t(runs.size()));
            row.Bytes(runs);
        }
        offsets.push_back(offset);
        offset += std::uint32_t(row.Size());
        rows.push_back(row.Take());
    }
    for (std::uint32_t at : offsets)
        out.U32BE(at);
    for (const auto& row : rows)
        out.Bytes(row);
    return SaveCoderFile(file, out.Data());
}
