// A file's bytes through our own PIC reader.
#include "convert/ImageCoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<TLoadedPicture> pictures;
    DecodeSoftImagePic({data, size}, pictures);
    return 0;
}
