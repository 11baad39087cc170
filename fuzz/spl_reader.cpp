// A file's bytes through the publish library reader and its payload decoder, and the
// same bytes straight through the LZW decoder.
#include "common/Error.h"
#include "library/Lzw.h"
#include "library/PublishLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> file(data, size);
    try {
        LzwDecode(file, 1 << 20);
    } catch (const EVexilonError&) {
    }
    TPublishIconLibrary library;
    try {
        library.DecodePayload(file, library.ReadHeaderFrom(file));
    } catch (const EVexilonError&) {
    }
    return 0;
}
