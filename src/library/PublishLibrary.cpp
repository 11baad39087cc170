#include "library/PublishLibrary.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "common/Text.h"
#include "library/Lzw.h"
#include "platform/MappedFile.h"

#include <limits>

namespace {
constexpr std::uint16_t kVersion = 35;
constexpr std::size_t kMaxStringBytes = 2048;

// A stored string: its full length is skipped, the text ends at a zero byte.
std::string ReadString(TByteReader& reader, std::uint16_t length)
{
    auto bytes = reader.Bytes(length);
    return NameFromFileBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, kMaxStringBytes);
}
}

std::size_t TPublishIconLibrary::ReadHeaderFrom(std::span<const std::uint8_t> file)
{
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
    return reader.Position();
}

bool TPublishIconLibrary::ReadHeader(std::size_t& headerSize)
{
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
    if (payload.size() != total)
        Fail("The publish library payload is shorter than its libraries");
    return payload;
}
