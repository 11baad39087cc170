/*
 * Builds the format name users see from size and bit count, so FormatText(48, 48, 32) gives
 * "48x48, Windows XP"; unlisted bit counts read "Unknown".
 */
#include "icon/FormatText.h"

std::string BitCountName(int bitCount)
{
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

std::string FormatText(int width, int height, int bitCount)
{
    return std::to_string(width) + "x" + std::to_string(height) + ", " + BitCountName(bitCount);
}
