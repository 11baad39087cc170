#pragma once
// How an image format is named wherever the user sees one: the format box, the
// icon editor's page list, the File Properties dialog.
#include <string>

// "Mono", "16 Color", ... "Windows XP", "Unknown".
std::string BitCountName(int bitCount);
// "32x32, 256 Color".
std::string FormatText(int width, int height, int bitCount);
