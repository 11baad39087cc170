#pragma once
// The icon editor's page list: an entry for each of the first pages of an icon, and
// the text that names an image format there and in the main window's format box.
#include "icon/QVIcon.h"

#include <string>
#include <vector>

// Pages after these are not listed.
constexpr int kMaxListedPages = 16;

// "32x32, 256 Color": width, height and the colour name of the bit count.
std::string FormatText(int width, int height, int bitCount);

struct TPageEntry {
    std::string Text;
    int Page = 0;
};

// Pages 0 to 15 of the icon, in order.
std::vector<TPageEntry> ListPages(const TQVIcon& icon);

// A page of exactly this width, (half header) height and bit count.
bool HasFormat(const TQVIcon& icon, int width, int height, int bitCount);
