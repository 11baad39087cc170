#include "editor/PageList.h"

#include <algorithm>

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
    return std::ranges::any_of(icon.Resource().Pages, [&](const TIconPage& page) {
        return page.Width == width && page.Height == height && page.BitCount == bitCount;
    });
}
