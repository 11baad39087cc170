#pragma once
// Icons out of a Windows PE image (PE32 or PE32+): each icon group resource becomes
// one icon whose pages are the icon images the group lists, in the group's order.
// Only the headers, the resource directory and the data the icons need are read.
#include "icon/QVIconList.h"

#include <cstdint>
#include <span>
#include <vector>

struct TPeIconsResult {
    int Count = 0;                        // icons appended
    std::vector<std::uint8_t> NamesTable; // the data of resource type 301, when there is one
};

// Throws EVexilonError with the reason when the file is not a PE image or has no
// resource section; icons appended before a failure stay in the list.
TPeIconsResult ReadPeIcons(std::span<const std::uint8_t> file, TQVIconList& list);

// The number of icon groups in the resource directory, as the shell counts a file's
// icons: the directory alone is read, no page. Throws as ReadPeIcons does.
int CountPeIconGroups(std::span<const std::uint8_t> file);
