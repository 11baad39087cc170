// A file's bytes through the PE resource reader, with the names table applied, and
// through the count of its icon groups.
#include "common/Error.h"
#include "library/NamesTable.h"
#include "library/PeResourceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQVIconList list;
    try {
        TPeIconsResult result = ReadPeIcons({data, size}, list);
        ApplyNamesTable(result.NamesTable, list, 0);
    } catch (const EVexilonError&) {
    }
    try {
        CountPeIconGroups({data, size});
    } catch (const EVexilonError&) {
    }
    return 0;
}
