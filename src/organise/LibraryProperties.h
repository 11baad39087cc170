#pragma once
// The statistics the File Properties dialog shows for the open library: its name and
// folder, the icons, image pages and bytes it holds, and its distinct image formats.
#include "icon/QVIconList.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TLibraryProperties {
    static constexpr std::size_t kShownFormats = 16;

    std::string FileName; // without its folder; "Untitled" for an untitled library
    std::string Folder;   // with the separator at its end; empty for an untitled library
    std::int64_t IconCount = 0;
    std::int64_t ImageCount = 0;
    std::int64_t Size = 0; // the names' bytes and the pages' bytes
    int FormatCount = 0;   // every distinct width x height x bits
    std::vector<std::string> FormatLines; // the first kShownFormats, in order of first appearance
};

TLibraryProperties GatherLibraryProperties(const TQVIconList& list, const std::filesystem::path& fileName);
