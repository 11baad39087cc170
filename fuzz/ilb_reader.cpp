// A file's bytes through the ILB reader.
#include "common/Error.h"
#include "library/QVIlb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQVIconList list;
    try {
        TQVIlb::ReadIcons({data, size}, list);
    } catch (const EVexilonError&) {
    }
    return 0;
}
