// A file's bytes through the NE resource reader and the count of its icon groups.
#include "library/NeResourceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQVIconList list;
    int read = ReadNeIcons({data, size}, list);
    // Each group gives one icon at most, and a table the reader refuses counts nothing.
    int groups = CountNeIconGroups({data, size});
    if ((read < 0) != (groups < 0) || read > groups)
        __builtin_trap();
    return 0;
}
