/*
 * Counts icon groups by trying the PE reader and, when it throws EVexilonError, the NE reader. The
 * file version maps the file and turns any EVexilonError or negative count into 0.
 */
#include "library/IconGroupCount.h"

#include "common/Error.h"
#include "library/NeResourceReader.h"
#include "library/PeResourceReader.h"
#include "platform/MappedFile.h"

#include <algorithm>

int CountIconGroups(std::span<const std::uint8_t> file)
{
    try {
        return CountPeIconGroups(file);
    } catch (const EVexilonError&) {
        // An error thrown by the NE reader is not caught here.
        return CountNeIconGroups(file);
    }
}

int CountFileIconGroups(const std::filesystem::path& path)
{
    try {
        TMappedFile file(path);
        return std::max(CountIconGroups(file.Bytes()), 0);
    } catch (const EVexilonError&) {
        return 0;
    }
}
