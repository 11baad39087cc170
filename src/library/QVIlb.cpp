/*
 * Checks a 42-byte header with one reader, whose failures say the file is not a library, then
 * walks the texts and records with a second reader, whose failures say the stream broke. The
 * header holds a signature, a version of at most 2, a zero word, five text lengths under 100 each
 * and the record count. Each record is then read by TQVIcon::ReadFromLibraryStream.
 */
#include "library/QVIlb.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
const char* const kNotLibrary = "The file is not icon library";
constexpr char kSignature[] = "QVSOFT_TILECRAFT_LIBRARY";
}

int TQVIlb::ReadIcons(std::span<const std::uint8_t> file, TQVIconList& list)
{
    TByteReader header(file, kNotLibrary);
    auto signature = header.BytesAt(0, 42).first(25);
    // The signature is compared up to its first zero byte, so bytes 0 to 23 must match and byte 24
    // must be zero; with no zero in the 25 bytes the length is 25 and the check fails.
    std::size_t length = std::size_t(std::find(signature.begin(), signature.end(), 0) - signature.begin());
    if (length != std::strlen(kSignature) || std::memcmp(signature.data(), kSignature, length) != 0)
        header.Fail();
    std::uint16_t version = header.U16At(26);
    if (version > 2 || header.U16At(28) != 0)
        header.Fail();
    std::size_t texts = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        std::uint16_t textLength = header.U16At(30 + 2 * i);
        if (textLength >= 100)
            header.Fail();
        texts += textLength;
    }
    std::uint16_t records = header.U16At(40);

    TByteReader stream(file, "Stream read error");
    stream.Seek(42);
    stream.Skip(texts);
    if (version == 2) {
        stream.Skip(1);
        // Version 2 puts one byte, then a length byte and that many bytes, before the records.
        stream.Skip(stream.U8());
    }
    int count = 0;
    for (std::uint16_t i = 0; i < records; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        std::size_t before = stream.Position();
        if (!icon->ReadFromLibraryStream(stream)) {
            // A record that failed where it began leaves every later one failing the same way.
            if (stream.Position() == before)
                break;
            continue;
        }
        icon->Modified = false;
        list.Add(std::move(icon));
        ++count;
    }
    return count;
}

bool TQVIlb::LoadFromFile(const std::filesystem::path& fileName, TQVIconList& list, int& count)
{
    count = 0;
    int first = list.Count();
    bool ok = CatchAtEdge(LastError, [&] {
        TMappedFile file(fileName);
        ReadIcons(file.Bytes(), list);
    });
    // Counted outside the lambda, so icons appended before a failure are reported too.
    count = list.Count() - first;
    return ok;
}
