/*
 * Checks that BitCountName names each supported bit count and gives Unknown for others such as 2
 * and 0, and that FormatText joins width, height and that name as "WxH, name".
 */
#include "icon/FormatText.h"

#include <gtest/gtest.h>

TEST(FormatText, NamesEveryBitCount)
{
    const std::pair<int, const char*> names[] = {{1, "Mono"},         {4, "16 Color"},   {8, "256 Color"},
                                                 {15, "15-Bit Color"}, {16, "16-Bit Color"}, {24, "True Color"},
                                                 {32, "Windows XP"},   {2, "Unknown"},    {0, "Unknown"}};
    for (auto [bits, name] : names)
        EXPECT_EQ(BitCountName(bits), name) << bits;
    EXPECT_EQ(FormatText(256, 256, 32), "256x256, Windows XP");
    EXPECT_EQ(FormatText(32, 16, 15), "32x16, 15-Bit Color");
}
