#pragma once
// The keyword search's request and the tests an icon passes to be found: colour,
// size and keyword, in that order.
#include "tools/IconBatch.h"

#include <cstdint>
#include <string>
#include <string_view>

// Colour flags: all colours, then one per bit count.
constexpr std::uint8_t kSearchAllColors = 0x01;
constexpr std::uint8_t kSearchMono = 0x02;
constexpr std::uint8_t kSearch16Colors = 0x04;
constexpr std::uint8_t kSearch256Colors = 0x08;
constexpr std::uint8_t kSearch15Bit = 0x10;
constexpr std::uint8_t kSearch16Bit = 0x20;
constexpr std::uint8_t kSearchTrueColor = 0x40;
constexpr std::uint8_t kSearchWindowsXP = 0x80;
// The bit count of colour flag 0x02 << i.
constexpr int kSearchBitCounts[7] = {1, 4, 8, 15, 16, 24, 32};

// Size flags: all sizes, one per standard size, then the other sizes.
constexpr std::uint16_t kSearchAllSizes = 0x001;
constexpr std::uint16_t kSearchOtherSizes = 0x200;
// The side of size flag 0x002 << i.
constexpr int kSearchSizes[8] = {16, 24, 32, 48, 64, 80, 96, 128};

struct TIconSearchRequest {
    std::string Keyword; // as typed, not trimmed
    std::uint8_t Colors = 0xFF;
    std::uint16_t Sizes = 0x3FF;
};

// The message that refuses the request, in the order the pane checks: a blank
// keyword, no colour, no size. Empty when the search may start.
std::string SearchRequestError(const TIconSearchRequest& request);

// A page of one of the chosen bit counts (or all colours).
bool PassesColorTest(const TQVIcon& icon, std::uint8_t colors);
// A square page of a chosen size, a page of another size when other sizes are
// chosen (or all sizes).
bool PassesSizeTest(const TQVIcon& icon, std::uint16_t sizes);
// The keyword occurs in the name when the letters a to z are taken as capitals;
// every other character must match exactly.
bool NameContainsKeyword(std::string_view name, std::string_view keyword);
// All three tests.
bool MatchesSearch(const TQVIcon& icon, const TIconSearchRequest& request);
// MatchesSearch over the request as the filter of the batch job's search.
TIconFilter IconSearchFilter(TIconSearchRequest request);
