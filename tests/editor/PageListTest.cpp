/*
 * Checks the page list. ListPages gives one entry per page, at most sixteen, each with its index
 * and text. FormatText builds that text from size and bit count. HasFormat finds a page matching
 * size and depth together.
 */
#include "editor/PageList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(PageList, EntriesNameEachPageByItsSizeAndColours)
{
    TQVIcon icon;
    const std::tuple<int, int, int> pages[] = {{16, 16, 1}, {32, 32, 4}, {48, 48, 8}, {24, 24, 16}, {32, 16, 24}, {64, 64, 32}};
    for (auto [width, height, bits] : pages)
        ASSERT_TRUE(icon.AddImage(MakeBmpPage(width, height, bits))) << icon.LastError();
    ASSERT_TRUE(icon.AddImage(MakePngPage(256, 256)));
    std::vector<std::string> texts;
    for (const TPageEntry& entry : ListPages(icon)) {
        // Each entry's Page must equal its position, so entries come in page order.
        EXPECT_EQ(entry.Page, int(texts.size()));
        texts.push_back(entry.Text);
    }
    // A 32-bit page and a PNG page are both named Windows XP.
    EXPECT_EQ(texts, (std::vector<std::string>{"16x16, Mono", "32x32, 16 Color", "48x48, 256 Color", "24x24, 16-Bit Color",
                                               "32x16, True Color", "64x64, Windows XP", "256x256, Windows XP"}));
    // Depths no page of ours has.
    EXPECT_EQ(FormatText(16, 16, 15), "16x16, 15-Bit Color");
    EXPECT_EQ(FormatText(16, 16, 2), "16x16, Unknown");
}

TEST(PageList, OnlyTheFirstSixteenPagesAreListed)
{
    TQVIcon icon;
    // Eighteen pages with sides 8 to 25 are added. Only indexes 0 to 15 are listed, the last being
    // 23 x 23.
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(icon.AddImage(MakeBmpPage(8 + i, 8 + i, 8)));
    std::vector<TPageEntry> entries = ListPages(icon);
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries.back().Text, "23x23, 256 Color");
    EXPECT_EQ(entries.back().Page, 15);
}

TEST(PageList, HasFormatNeedsSizeAndDepthOnOnePage)
{
    TQVIcon icon;
    ASSERT_TRUE(icon.AddImage(MakeBmpPage(32, 32, 8)));
    ASSERT_TRUE(icon.AddImage(MakeBmpPage(16, 16, 4)));
    EXPECT_TRUE(HasFormat(icon, 32, 32, 8));
    EXPECT_TRUE(HasFormat(icon, 16, 16, 4));
    EXPECT_FALSE(HasFormat(icon, 32, 32, 4)); // that size and that depth, but on two pages
    EXPECT_FALSE(HasFormat(icon, 32, 16, 8));
}
