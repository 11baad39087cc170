// A file's bytes through the NE resource reader and the count of its icon groups.
#include "library/NeResourceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQVIconList list;
    ReadNeIcons({data, size}, list);
    CountNeIconGroups({data, size});
    return 0;
}
