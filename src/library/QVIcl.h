#pragma once
// TQVIcl: ICL icon libraries. Writes an icon list as a resource-only 32-bit PE
// image; reads icons from any PE image (32 or 64 bit) and, failing that, from 16-bit
// NE executables, the older ICL form.
#include "icon/QVIconList.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TQVIcl {
public:
    std::string LastError;

    // Appends the file's icons to the list; count is how many. Icons without a name
    // are named after the file and their position in the list ("Tools 005").
    bool LoadFromFile(const std::filesystem::path& fileName, TQVIconList& list, int& count);
    // Writes every icon of the list that has pages, in order, through a temporary file
    // and a rename, so a failed save leaves an existing library untouched.
    bool SaveToFile(const std::filesystem::path& fileName, const TQVIconList& list);
};

// The bytes of an ICL file holding the list's icons that have pages; dayNumber
// stamps the headers.
std::vector<std::uint8_t> BuildIclFile(const TQVIconList& list, std::uint32_t dayNumber);

// Days from 1 January of year 1 (day 1) to today.
std::uint32_t TodaysDayNumber();
