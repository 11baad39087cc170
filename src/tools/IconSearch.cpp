/*
 * Refuses an incomplete search request and tests icons against a complete one. MatchesSearch
 * applies the colour test, then the size test, then the keyword test, and stops at the first that
 * fails. IconSearchFilter wraps a copy of the request as the filter of the batch job.
 */
#include "tools/IconSearch.h"

#include "common/Text.h"
#include "icon/QVIcon.h"

#include <algorithm>

namespace {
// Only a to z change, whatever the locale.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}

std::string SearchRequestError(const TIconSearchRequest& request)
{
    if (IsBlank(request.Keyword))
        return "You must input keyword";
    if (request.Colors == 0)
        return "You must select one color at least";
    if (request.Sizes == 0)
        return "You must select one size at least";
    return {};
}

bool PassesColorTest(const TQVIcon& icon, std::uint8_t colors)
{
    if (colors & kSearchAllColors)
        return true;
    // Flag 0x02 << i selects kSearchBitCounts[i]; 0x08 has i = 2 and asks for 8-bit pages.
    for (int i = 0; i < 7; ++i)
        if ((colors & (kSearchMono << i)) && icon.HasBitCount(kSearchBitCounts[i]))
            return true;
    return false;
}

bool PassesSizeTest(const TQVIcon& icon, std::uint16_t sizes)
{
    if (sizes & kSearchAllSizes)
        return true;
    // Flags 0x002 to 0x100 select kSearchSizes[0] to [7]; 0x010 has i = 3 and asks for a 48 by 48
    // page.
    for (int i = 0; i < 8; ++i)
        if ((sizes & (0x002 << i)) && icon.HasImageSize(kSearchSizes[i], kSearchSizes[i]))
            return true;
    return (sizes & kSearchOtherSizes) && icon.HasNonStandardImage();
}

bool NameContainsKeyword(std::string_view name, std::string_view keyword)
{
    auto same = [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); };
    // An empty keyword is found in every name.
    return std::search(name.begin(), name.end(), keyword.begin(), keyword.end(), same) != name.end();
}

bool MatchesSearch(const TQVIcon& icon, const TIconSearchRequest& request)
{
    return PassesColorTest(icon, request.Colors) && PassesSizeTest(icon, request.Sizes) &&
           NameContainsKeyword(icon.Name(), request.Keyword);
}

TIconFilter IconSearchFilter(TIconSearchRequest request)
{
    // The filter holds its own copy of the request, so it stays valid after the caller's copy is
    // gone.
    return [request = std::move(request)](const TQVIcon& icon) { return MatchesSearch(icon, request); };
}
