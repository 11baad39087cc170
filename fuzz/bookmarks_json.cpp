// A file's bytes as a Chromium Bookmarks file, which reads them as JSON first.
#include "common/Error.h"
#include "organise/BrowserBookmarks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        ParseChromiumBookmarks(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EVexilonError&) {
    }
    return 0;
}
