/*
 * Checks the convert dialog's model. StartingChoice maps a page's width, height and bit count to
 * indexes into kSizeItems and kDepthItems, plus custom sides. ChosenFormat turns such a choice
 * back into a target size and depth. Results are compared by item caption.
 */
#include "editor/ConvertFormat.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConvertFormat, StartsOnThePagesSizeAndDepth)
{
    struct TCase {
        int Width, Height, BitCount;
        std::string Size, Depth;
        int CustomWidth, CustomHeight;
    };
    // Depths of 32 and 15 bits both start on the 24-bit item. A size with no item of its own
    // starts on Custom with its sides in the custom fields. A listed size leaves those fields at
    // 32 x 32.
    const TCase cases[] = {
        {32, 32, 32, "32 X 32", "True Colors (24 Bits)", 32, 32},
        {20, 20, 8, "Custom", "256 Colors (8bpp)", 20, 20},
        {16, 16, 1, "16 X 16", "Mono (1bpp)", 32, 32},
        {128, 128, 4, "128 X 128", "16 Colors (4bpp)", 32, 32},
        {48, 32, 16, "Custom", "16Bits Colors (16 Bits)", 48, 32},
        {32, 32, 15, "32 X 32", "True Colors (24 Bits)", 32, 32},
        {24, 24, 24, "24 X 24", "True Colors (24 Bits)", 32, 32},
        // Sides beyond the custom range start at its ends.
        {256, 256, 32, "Custom", "True Colors (24 Bits)", 128, 128},
        {4, 200, 8, "Custom", "256 Colors (8bpp)", 8, 128},
    };
    for (const TCase& test : cases) {
        TConvertChoice choice = StartingChoice(test.Width, test.Height, test.BitCount);
        std::string name = std::to_string(test.Width) + "x" + std::to_string(test.Height) + "x" + std::to_string(test.BitCount);
        ASSERT_GE(choice.SizeItem, 0) << name;
        ASSERT_GE(choice.DepthItem, 0) << name;
        EXPECT_EQ(kSizeItems[std::size_t(choice.SizeItem)].Text, test.Size) << name;
        EXPECT_EQ(kDepthItems[std::size_t(choice.DepthItem)].Text, test.Depth) << name;
        EXPECT_EQ(choice.CustomWidth, test.CustomWidth) << name;
        EXPECT_EQ(choice.CustomHeight, test.CustomHeight) << name;
    }
}

TEST(ConvertFormat, ItemsStandForASizeAndDepth)
{
    // A fixed size item ignores the custom fields: item 6 gives 96 x 96 even with 20 x 30 set. The
    // custom item takes the custom fields instead.
    EXPECT_EQ(ChosenFormat({6, 0, 20, 30}), (TTargetFormat{96, 96, 1}));
    EXPECT_EQ(ChosenFormat({kCustomSizeItem, 3, 20, 30}), (TTargetFormat{20, 30, 16}));
    EXPECT_EQ(ChosenFormat({0, 4}), (TTargetFormat{16, 16, 24}));
    // A page's own format comes back from the items it starts on.
    EXPECT_EQ(ChosenFormat(StartingChoice(20, 12, 4)), (TTargetFormat{20, 12, 4}));
}
