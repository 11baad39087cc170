/*
 * Reads and writes the publish library format. The header is six 16-bit fields (title length,
 * version, collector length, description length, entry count, a reserved zero) followed by the
 * title, collector and description. Each entry follows as four 16-bit text lengths, an icon count,
 * a data size and the four texts. Last comes one LZW stream of all entries' data joined in entry
 * order. ReadHeaderFrom parses the header, and DecodePayload or DecompressPublishLibrary then
 * decode what follows it. Add, Build and SaveToFile write a new package, with items_ and contents_
 * kept in step.
 */
#include "library/PublishLibrary.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"
#include "common/Text.h"
#include "library/Lzw.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

#include <limits>

namespace {
// The only version read, and the one written.
constexpr std::uint16_t kVersion = 35;
// Texts longer than this are refused by Build and cut by ReadString.
constexpr std::size_t kMaxStringBytes = 2048;
// The piece size of each read from the LZW decoder.
constexpr std::size_t kPiece = 1024;

// A stored string: its full length is skipped, the text ends at a zero byte.
std::string ReadString(TByteReader& reader, std::uint16_t length)
{
    // All length bytes are consumed even when the text stops early, so the next field starts in
    // the right place.
    auto bytes = reader.Bytes(length);
    return NameFromFileBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, kMaxStringBytes);
}
}

std::size_t TPublishIconLibrary::ReadHeaderFrom(std::span<const std::uint8_t> file)
{
    // An item is pushed only once fully read, so a throw leaves the items read before it.
    items_.clear();
    TByteReader reader(file, "The publish library header is incomplete");
    std::uint16_t titleLength = reader.U16();
    std::uint16_t version = reader.U16();
    std::uint16_t collectorLength = reader.U16();
    std::uint16_t descriptionLength = reader.U16();
    std::uint16_t count = reader.U16();
    std::uint16_t reserved = reader.U16();
    if (version != kVersion || reserved != 0)
        Fail("This file is not Vexilon publish library or need high version support");
    Version = version;
    Title = ReadString(reader, titleLength);
    Collector = ReadString(reader, collectorLength);
    Description = ReadString(reader, descriptionLength);
    // Summed in 64 bits so the check against the 32-bit limit cannot itself overflow; this is the
    // same limit that Add enforces.
    std::int64_t total = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t lengths[4] = {reader.U16(), reader.U16(), reader.U16(), reader.U16()};
        TPublishLibraryItem item;
        item.IconCount = reader.I32();
        item.DataSize = reader.I32();
        if (item.IconCount < 0 || item.DataSize < 0)
            Fail("The publish library has a negative size");
        total += item.DataSize;
        if (total > std::numeric_limits<std::int32_t>::max())
            Fail("The publish library sizes add up to more than it can hold");
        item.Category = ReadString(reader, lengths[0]);
        item.Name = ReadString(reader, lengths[1]);
        item.Collector = ReadString(reader, lengths[2]);
        item.FileName = ReadString(reader, lengths[3]);
        items_.push_back(std::move(item));
    }
    // The header size is the offset at which the compressed data starts.
    return reader.Position();
}

bool TPublishIconLibrary::ReadHeader(std::size_t& headerSize)
{
    // Reset first so that a failure leaves a header size of 0.
    headerSize = 0;
    items_.clear();
    return CatchAtEdge(LastError, [&] {
        if (IsBlank(FileName.string()))
            Fail("The file name not assigned");
        TMappedFile file(FileName);
        headerSize = ReadHeaderFrom(file.Bytes());
    });
}

std::int64_t TPublishIconLibrary::DataSizeTotal() const
{
    std::int64_t total = 0;
    for (const auto& item : items_)
        total += item.DataSize;
    return total;
}

std::vector<std::uint8_t> TPublishIconLibrary::DecodePayload(std::span<const std::uint8_t> file,
                                                             std::size_t headerSize) const
{
    if (items_.empty())
        Fail("The publish library holds no libraries");
    if (headerSize > file.size())
        Fail("The publish library header is incomplete");
    auto total = static_cast<std::size_t>(DataSizeTotal());
    auto payload = LzwDecode(file.subspan(headerSize), total);
    // A stream that decodes to fewer bytes than the sizes add up to is refused, so each entry's
    // slice is all there.
    if (payload.size() != total)
        Fail("The publish library payload is shorter than its libraries");
    return payload;
}

void TPublishIconLibrary::Add(TPublishLibraryItem item, std::vector<std::uint8_t> content)
{
    // The entry count is written as 16 bits, so 65535 is the most that fits.
    if (items_.size() >= std::numeric_limits<std::uint16_t>::max())
        Fail("A publish library holds at most 65535 libraries");
    if (DataSizeTotal() + static_cast<std::int64_t>(content.size()) > std::numeric_limits<std::int32_t>::max())
        Fail("The libraries are too large for one publish library");
    // The stored size always comes from the content, whatever the caller set.
    item.DataSize = static_cast<std::int32_t>(content.size());
    items_.push_back(std::move(item));
    contents_.push_back(std::move(content));
}

std::vector<std::uint8_t> TPublishIconLibrary::Build() const
{
    auto length = [](const std::string& text) {
        // Refusing long texts keeps the 16-bit length valid and within what ReadString keeps.
        if (text.size() > kMaxStringBytes)
            Fail("A text of a publish library is longer than 2048 bytes: " + CutText(text, 40));
        return static_cast<std::uint16_t>(text.size());
    };
    auto put = [](TByteWriter& writer, const std::string& text) {
        writer.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    };
    TByteWriter writer;
    writer.U16(length(Title));
    writer.U16(kVersion);
    writer.U16(length(Collector));
    writer.U16(length(Description));
    writer.U16(static_cast<std::uint16_t>(items_.size()));
    writer.U16(0);
    put(writer, Title);
    put(writer, Collector);
    put(writer, Description);
    std::vector<std::uint8_t> payload;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        // The four lengths come before the counts and the texts after them, in the order
        // ReadHeaderFrom reads them.
        for (const std::string* text : {&item.Category, &item.Name, &item.Collector, &item.FileName})
            writer.U16(length(*text));
        writer.I32(item.IconCount);
        writer.I32(item.DataSize);
        for (const std::string* text : {&item.Category, &item.Name, &item.Collector, &item.FileName})
            put(writer, *text);
        if (i < contents_.size())
            payload.insert(payload.end(), contents_[i].begin(), contents_[i].end());
    }
    // All contents are compressed as one stream after the last entry record.
    writer.Bytes(LzwEncode(payload));
    return writer.Take();
}

bool TPublishIconLibrary::SaveToFile()
{
    return CatchAtEdge(LastError, [&] { SaveFileAtomically(FileName, Build()); });
}

bool DecompressPublishLibrary(const std::filesystem::path& fileName, std::size_t headerSize, std::ostream& output,
                              std::int64_t dataSizeTotal, const TPublishProgress& progress,
                              const std::atomic<bool>& stopRequest, std::string& lastError)
{
    TLzw lzw;
    // Tracks a successful LzwInitialize so that LzwClose runs after any failure too, outside the
    // lambda.
    bool initialized = false;
    bool done = CatchAtEdge(lastError, [&] {
        // Also keeps the progress division below from dividing by zero.
        if (dataSizeTotal <= 0)
            Fail("The publish library holds no libraries");
        progress(0, "Start decompress publish library...");
        initialized = lzw.LzwInitialize({});
        if (!initialized)
            Fail("LZW initialize failed");
        {
            // The header is copied verbatim, so offsets in the output match the package and Unpack
            // can start at headerSize. The block releases the mapping before decoding.
            TMappedFile file(fileName);
            auto header = file.Bytes();
            if (headerSize > header.size())
                Fail("Copy library header failed");
            output.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(headerSize));
            if (!output)
                Fail("Copy library header failed");
        }
        if (!lzw.LzwDecompressFilePos(fileName, headerSize, static_cast<std::size_t>(dataSizeTotal)))
            Fail("LZW decompress failed: " + lzw.LastError);
        std::uint8_t buffer[kPiece];
        std::int64_t total = 0;
        const std::string decompressing = "Decompressing publish library...";
        // The decoding runs inside LzwReadData: once it reports nothing, it has ended.
        while (true) {
            std::size_t count = lzw.LzwReadData(buffer);
            // Checked after each piece, so a stop ends the decoding within one piece.
            if (stopRequest) {
                lzw.LzwEndDecompress();
                Fail("Decompressing thread terminated");
            }
            if (count == 0)
                break;
            output.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(count));
            if (!output)
                Fail("Write decompressed data failed");
            total += static_cast<std::int64_t>(count);
            // Example: 512 bytes of 2048 gives 512 * 70 / 2048 = 17.
            progress(static_cast<int>(total * 70 / dataSizeTotal), decompressing);
        }
        if (!lzw.LastError.empty())
            Fail(lzw.LastError);
        // Must match exactly, because Unpack cuts the entries by their stored sizes.
        if (total != dataSizeTotal)
            Fail("The publish library payload is shorter than its libraries");
        output.flush();
        if (!output)
            Fail("Write decompressed data failed");
        progress(70, "Decompress publish library finished");
    });
    if (initialized)
        lzw.LzwClose();
    return done;
}
