// A file's bytes through our own RLA reader.
#include "convert/ImageCoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<TLoadedPicture> pictures;
    DecodeRla({data, size}, pictures);
    return 0;
}
