#include "platform/SharedData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The test program runs from the build tree's bin folder, as VexilonPro does.
TEST(SharedData, TheHelpFromTheBuildTreeIsTheHelpOfTheSources)
{
    std::filesystem::path index = HelpIndexFile();
    ASSERT_TRUE(std::filesystem::is_regular_file(index)) << index;
    std::filesystem::path sources = VEXILON_HELP_SOURCE_DIR;
    EXPECT_EQ(ReadFileBytes(index), ReadFileBytes(sources / "index.html"));
    // Every page the help links to, and its style sheet, is there.
    int links = 0;
    const std::regex link(R"re((?:href|src)="([^"#:]+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        TBytes bytes = ReadFileBytes(entry.path());
        std::string text(bytes.begin(), bytes.end());
        for (std::sregex_iterator match(text.begin(), text.end(), link), end; match != end; ++match, ++links)
            EXPECT_TRUE(std::filesystem::is_regular_file(index.parent_path() / (*match)[1].str()))
                << entry.path().filename() << " links to " << (*match)[1];
    }
    EXPECT_GT(links, 6);
}
