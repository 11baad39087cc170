/*
 * Loads icons from an ICL file with the PE reader, falling back to the 16-bit NE reader when that
 * throws, then names the new icons that have no name after the file. Saves by building the file's
 * bytes, stamped with today's day number, and writing them atomically. Both return false with
 * LastError set when anything inside throws.
 */
#include "library/QVIcl.h"

#include "common/Error.h"
#include "common/Text.h"
#include "library/NamesTable.h"
#include "library/NeResourceReader.h"
#include "library/PeResourceReader.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

#include <chrono>
#include <cstdio>

std::uint32_t TodaysDayNumber()
{
    using namespace std::chrono;
    auto today = floor<days>(system_clock::now());
    // Counting from 1 makes the first day of year 1 day 1 rather than day 0.
    return std::uint32_t((today - sys_days{year{1} / January / 1}).count() + 1);
}

bool TQVIcl::LoadFromFile(const std::filesystem::path& fileName, TQVIconList& list, int& count)
{
    count = 0;
    int first = list.Count();
    return CatchAtEdge(LastError, [&] {
        TMappedFile file(fileName);
        try {
            TPeIconsResult result = ReadPeIcons(file.Bytes(), list);
            ApplyNamesTable(result.NamesTable, list, first);
        } catch (const EVexilonError&) {
            // The 16-bit form is tried next; its failure reports the 32-bit reason.
            if (ReadNeIcons(file.Bytes(), list) < 0) {
                // Set before rethrowing, so the caller still learns how many icons were appended.
                count = list.Count() - first;
                throw;
            }
        }
        count = list.Count() - first;
        std::string base = fileName.stem().string();
        for (int i = first; i < list.Count(); ++i)
            if (IsBlank(list.Items(i)->Name())) {
                char position[16];
                // The position is 1-based over the whole list, not just this file: the icon at
                // index 4 gets "005".
                std::snprintf(position, sizeof position, "%03d", i + 1);
                list.Items(i)->SetName(base + " " + position);
            }
    });
}

bool TQVIcl::SaveToFile(const std::filesystem::path& fileName, const TQVIconList& list)
{
    return CatchAtEdge(LastError, [&] { SaveFileAtomically(fileName, BuildIclFile(list, TodaysDayNumber())); });
}
