#pragma once
// TQVIlb: reads ILB icon libraries (never writes them).
#include "icon/QVIconList.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class TQVIlb {
public:
    std::string LastError;

    // Appends the file's icons, not marked modified; count is how many. A record that
    // cannot be read is skipped; a bad header fails with "The file is not icon library".
    bool LoadFromFile(const std::filesystem::path& fileName, TQVIconList& list, int& count);

    // The same over the file's bytes; throws EVexilonError for a bad header.
    static int ReadIcons(std::span<const std::uint8_t> file, TQVIconList& list);
};
