// A file's bytes through the publish library reader and its payload decoder, the same
// bytes straight through the LZW decoder, whole and in small pieces (which must agree),
// and through our encoder and back.
#include "common/Error.h"
#include "library/Lzw.h"
#include "library/PublishLibrary.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> file(data, size);
    constexpr std::size_t kBound = 1 << 20;
    std::vector<std::uint8_t> whole;
    bool wholeRead = true;
    try {
        whole = LzwDecode(file, kBound);
    } catch (const EVexilonError&) {
        wholeRead = false;
    }
    std::vector<std::uint8_t> pieces;
    try {
        TLzwDecoder decoder(file, kBound);
        std::uint8_t buffer[7];
        while (std::size_t count = decoder.Read({buffer, 1 + size % 7}))
            pieces.insert(pieces.end(), buffer, buffer + count);
        if (!wholeRead || pieces != whole)
            std::abort();
    } catch (const EVexilonError&) {
        if (wholeRead)
            std::abort();
    }
    if (LzwDecode(LzwEncode(file, 10 + static_cast<unsigned>(size % 7)), size) !=
        std::vector<std::uint8_t>(file.begin(), file.end()))
        std::abort();
    TPublishIconLibrary library;
    try {
        library.DecodePayload(file, library.ReadHeaderFrom(file));
    } catch (const EVexilonError&) {
    }
    return 0;
}
