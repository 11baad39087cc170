#include "common/Text.h"

#include <gtest/gtest.h>

TEST(Text, CutKeepsWholeCharacters)
{
    EXPECT_EQ(CutText("abcdef", 4), "abcd");
    EXPECT_EQ(CutText("short", 255), "short");
    // "é" is two bytes: a cut inside it drops the whole character.
    EXPECT_EQ(CutText("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(CutText(std::string(300, 'x')).size(), 255u);
}

TEST(Text, NamesFromFilesStopAtZeroAndFallBackToWindows1252)
{
    EXPECT_EQ(NameFromFileBytes(std::string("Globe\0junk", 10)), "Globe");
    EXPECT_EQ(NameFromFileBytes("caf\xC3\xA9"), "caf\xC3\xA9");        // valid UTF-8 stays
    EXPECT_EQ(NameFromFileBytes("caf\xE9"), "caf\xC3\xA9");            // é in Windows-1252
    EXPECT_EQ(NameFromFileBytes("\x80 5"), "\xE2\x82\xAC 5");          // the euro sign
}
