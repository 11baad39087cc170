// A file's bytes through the NE resource reader.
#include "library/NeResourceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQVIconList list;
    ReadNeIcons({data, size}, list);
    return 0;
}
