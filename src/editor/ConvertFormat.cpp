/*
 * Turns a page's size and bit count into the items the conversion dialog starts on, and turns the
 * chosen items back into a width, height and bit count.
 */
#include "editor/ConvertFormat.h"

#include <algorithm>

TConvertChoice StartingChoice(int width, int height, int bitCount)
{
    TConvertChoice choice;
    choice.SizeItem = kCustomSizeItem;
    // Only a square page can match: a 48x48 page ends on item 3, while 48x32 or 200x200 stays on
    // Custom, the latter clamped to 128x128.
    for (int i = 0; i < kCustomSizeItem; ++i)
        if (width == height && width == kSizeItems[std::size_t(i)].Value)
            choice.SizeItem = i;
    if (choice.SizeItem == kCustomSizeItem) {
        choice.CustomWidth = std::clamp(width, kMinCustomSide, kMaxCustomSide);
        choice.CustomHeight = std::clamp(height, kMinCustomSide, kMaxCustomSide);
    }
    // Starts on true colours, which the loop skips, so 32 or 15 bits stay there.
    choice.DepthItem = int(kDepthItems.size()) - 1;
    for (std::size_t i = 0; i + 1 < kDepthItems.size(); ++i)
        if (bitCount == kDepthItems[i].Value)
            choice.DepthItem = int(i);
    return choice;
}

TTargetFormat ChosenFormat(const TConvertChoice& choice)
{
    TTargetFormat format;
    format.BitCount = kDepthItems[std::size_t(choice.DepthItem)].Value;
    if (choice.SizeItem == kCustomSizeItem) {
        format.Width = choice.CustomWidth;
        format.Height = choice.CustomHeight;
    } else {
        format.Width = format.Height = kSizeItems[std::size_t(choice.SizeItem)].Value;
    }
    return format;
}
