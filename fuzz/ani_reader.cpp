// A file's bytes through our own ANI reader.
#include "convert/ImageCoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<TLoadedPicture> pictures;
    DecodeAnimatedCursor({data, size}, pictures);
    return 0;
}
