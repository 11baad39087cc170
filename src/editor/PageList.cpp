/*
 * Builds the page list's entries and format names from an icon's pages, and tests whether any page
 * has a given format.
 */
#include "editor/PageList.h"

#include <algorithm>

namespace {
const char* ColorName(int bitCount)
{
    // Only the listed bit counts have names; 32 reads "Windows XP" and one such as 2 reads
    // "Unknown".
    switch (bitCount) {
    case 1: return "Mono";
    case 4: return "16 Color";
    case 8: return "256 Color";
    case 15: return "15-Bit Color";
    case 16: return "16-Bit Color";
    case 24: return "True Color";
    case 32: return "Windows XP";
    default: return "Unknown";
    }
}
}

std::string FormatText(int width, int height, int bitCount)
{
    return std::to_string(width) + "x" + std::to_string(height) + ", " + ColorName(bitCount);
}

std::vector<TPageEntry> ListPages(const TQVIcon& icon)
{
    std::vector<TPageEntry> entries;
    const auto& pages = icon.Resource().Pages;
    for (int i = 0; i < std::min(icon.ImageCount(), kMaxListedPages); ++i) {
        const TIconPage& page = pages[std::size_t(i)];
        entries.push_back({FormatText(page.Width, page.Height, page.BitCount), i});
    }
    return entries;
}

bool HasFormat(const TQVIcon& icon, int width, int height, int bitCount)
{
    // Scans every page, including those past the sixteen ListPages shows.
    return std::ranges::any_of(icon.Resource().Pages, [&](const TIconPage& page) {
        return page.Width == width && page.Height == height && page.BitCount == bitCount;
    });
}
