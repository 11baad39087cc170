/*
 * Tests the icon search: a keyword found in an icon's name regardless of ASCII letter case, colour
 * flags tested against the bit depths of the pages, size flags tested against square page sizes,
 * and MatchesSearch, which needs all three. SearchRequestError checks a request before it runs.
 * The last test runs IconSearchFilter in a TIconBatch over library files, where each step reports
 * the icons it kept and their positions in the file. MakeIcon builds named icons from page sizes
 * and depths, and WriteLibrary saves such icons as a library file.
 */
#include "tools/IconSearch.h"

#include "icon/QVIconList.h"
#include "library/IlbFixture.h"
#include "library/QVIcl.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {
// The size and colour depth of one page to build.
struct TPage {
    int Width, Height, BitCount;
};

std::unique_ptr<TQVIcon> MakeIcon(const std::string& name, const std::vector<TPage>& pages)
{
    auto icon = std::make_unique<TQVIcon>();
    icon->SetName(name);
    for (const TPage& page : pages)
        EXPECT_TRUE(icon->AddImage(MakeBmpPage(page.Width, page.Height, page.BitCount))) << icon->LastError();
    return icon;
}
}

TEST(IconSearch, TheKeywordMatchesAsciiLettersWithoutRegardToCase)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Arrow1", "arrow", true},       {"LEFTARROW", "arrow", true},   {"Pfeil", "arrow", false},
        {"arrow", "ARROW", true},        {"arr ow", "arrow", false},     {"Arrow", "arrow ", false},
        {"Arrow up", "arrow ", true},    {"Äpfel", "äPFEL", false},      {"Äpfel", "ÄPFEL", true},
        {"Tools 005", "s 0", true},      {"a_b", "A_B", true},           {"", "a", false},
        {"[x]", "[X]", true},            {"ab", "abc", false},
    };
    for (auto [name, keyword, found] : cases)
        EXPECT_EQ(NameContainsKeyword(name, keyword), found) << name << " / " << keyword;
}

TEST(IconSearch, ColourFlagsFindIconsWithAPageOfTheChosenDepth)
{
    auto mono = MakeIcon("m", {{32, 32, 1}});
    auto classic = MakeIcon("c", {{16, 16, 4}, {32, 32, 8}});
    auto high = MakeIcon("h", {{32, 32, 16}});
    auto truecolor = MakeIcon("t", {{32, 32, 24}});
    auto xp = MakeIcon("x", {{48, 48, 32}, {16, 16, 4}});
    // The five icons in the order of the true/false lists below.
    const TQVIcon* icons[] = {mono.get(), classic.get(), high.get(), truecolor.get(), xp.get()};
    // Which of the five icons each choice finds.
    const std::pair<std::uint8_t, std::vector<bool>> cases[] = {
        {kSearchAllColors, {true, true, true, true, true}},
        {kSearchMono, {true, false, false, false, false}},
        {kSearch16Colors, {false, true, false, false, true}},
        {kSearch256Colors, {false, true, false, false, false}},
        {kSearch15Bit, {false, false, false, false, false}},
        {kSearch16Bit, {false, false, true, false, false}},
        {kSearchTrueColor, {false, false, false, true, false}},
        {kSearchWindowsXP, {false, false, false, false, true}},
        {kSearchMono | kSearchTrueColor, {true, false, false, true, false}},
        {0xFE, {true, true, true, true, true}},
    };
    for (const auto& [colors, found] : cases)
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(PassesColorTest(*icons[i], colors), found[i]) << int(colors) << " icon " << icons[i]->Name();
}

TEST(IconSearch, SizeFlagsFindSquarePagesOfTheSizeOrOtherSizes)
{
    auto small = MakeIcon("s", {{16, 16, 4}, {48, 48, 8}});
    // The classic icon passes 16 colours through its 4-bit page and 256 colours through its 8-bit
    // one.
    auto medium = MakeIcon("m", {{32, 32, 4}});
    auto odd = MakeIcon("o", {{20, 20, 8}});
    auto wide = MakeIcon("w", {{32, 16, 8}});
    auto large = MakeIcon("l", {{128, 128, 32}});
    const TQVIcon* icons[] = {small.get(), medium.get(), odd.get(), wide.get(), large.get()};
    const std::pair<std::uint16_t, std::vector<bool>> cases[] = {
        {kSearchAllSizes, {true, true, true, true, true}},
        {0x010 /* 48 X 48 */, {true, false, false, false, false}},
        {0x008 /* 32 X 32 */, {false, true, false, false, false}},
        {0x002 /* 16 X 16 */, {true, false, false, false, false}},
        {0x100 /* 128 X 128 */, {false, false, false, false, true}},
        {0x004 | 0x020 | 0x040 | 0x080, {false, false, false, false, false}},
        {kSearchOtherSizes, {false, false, true, true, false}},
        {kSearchOtherSizes | 0x008, {false, true, true, true, false}},
    };
    for (const auto& [sizes, found] : cases)
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(PassesSizeTest(*icons[i], sizes), found[i]) << sizes << " icon " << icons[i]->Name();
}

TEST(IconSearch, AnIconIsFoundWhenItPassesAllThreeTests)
{
    auto arrow = MakeIcon("Arrow1", {{16, 16, 4}, {48, 48, 32}});
    const std::tuple<const char*, std::uint8_t, std::uint16_t, bool> cases[] = {
        {"arrow", 0xFF, 0x3FF, true},
        {"arrow", kSearchWindowsXP, 0x010, true},
        {"arrow", kSearch256Colors, 0x3FF, false},
        {"arrow", 0xFF, 0x008, false},
        {"pfeil", 0xFF, 0x3FF, false},
    };
    for (auto [keyword, colors, sizes, found] : cases)
        EXPECT_EQ(MatchesSearch(*arrow, {keyword, colors, sizes}), found) << keyword << ' ' << int(colors) << ' ' << sizes;
}

TEST(IconSearch, ARequestNeedsAKeywordAColourAndASize)
{
    const std::tuple<const char*, std::uint8_t, std::uint16_t, const char*> cases[] = {
        {"   ", 0xFF, 0x3FF, "You must input keyword"},
        {"", 0, 0, "You must input keyword"},
        {"a", 0, 0, "You must select one color at least"},
        {"a", kSearchMono, 0, "You must select one size at least"},
        {"a", kSearchMono, kSearchOtherSizes, ""},
        {" a ", kSearchAllColors, kSearchAllSizes, ""},
    };
    for (auto [keyword, colors, sizes, message] : cases)
        EXPECT_EQ(SearchRequestError({keyword, colors, sizes}), message) << '"' << keyword << '"';
}

namespace {
// A library file holding an icon per name, each with the pages.
void WriteLibrary(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::vector<TPage>>>& icons)
{
    TQVIconList list;
    for (const auto& [name, pages] : icons)
        list.Add(MakeIcon(name, pages));
    // ASSERT_TRUE in a void helper only leaves the helper; the test goes on with whatever file was
    // written.
    ASSERT_TRUE(TQVIcl().SaveToFile(file, list));
}
}

TEST(IconSearch, ASearchOverLibrariesKeepsTheirOrderAndSkipsWhatCannotBeRead)
{
    TTempDir dir;
    WriteLibrary(dir / "tools.icl", {{"Pfeil", {{16, 16, 4}}}, {"Arrow1", {{16, 16, 4}, {48, 48, 32}}},
                                     {"Arrow2", {{32, 32, 8}}}});
    WriteLibrary(dir / "more.icl", {{"LEFTARROW", {{20, 20, 8}}}, {"up arrow", {{48, 48, 8}}}});
    // A packed library under another extension is read by the packed reader.
    WriteFileBytes(dir / "packed.dat", MakeIlb(0x200, {{{MakeBmpPage(48, 48, 32)}, "Down Arrow"}}));
    WriteFileText(dir / "broken.icl", "not a library");
    // Every entry of this list, readable or not, gets one step, so the running index below is the
    // entry's place in the list.
    std::vector<std::filesystem::path> libraries{dir / "tools.icl", dir / "missing.icl", dir / "broken.icl",
                                                 dir / "more.icl", dir / "packed.dat"};
    // What each choice finds, as file index, position in the file and name.
    const std::tuple<std::uint8_t, std::uint16_t, std::vector<std::string>> cases[] = {
        {0xFF, 0x3FF, {"0:1 Arrow1", "0:2 Arrow2", "3:0 LEFTARROW", "3:1 up arrow", "4:0 Down Arrow"}},
        {0xFF, 0x010, {"0:1 Arrow1", "3:1 up arrow", "4:0 Down Arrow"}},
        {0xFF, kSearchOtherSizes, {"3:0 LEFTARROW"}},
        {kSearchWindowsXP, 0x3FF, {"0:1 Arrow1", "4:0 Down Arrow"}},
    };
    for (const auto& [colors, sizes, expected] : cases) {
        TIconBatch batch(libraries, IconSearchFilter({"arrow", colors, sizes}));
        std::vector<std::string> found;
        std::vector<std::string> failures(libraries.size());
        std::size_t file = 0;
        TIconBatchCounts counts = batch.Run([&](TIconBatchStep& step) {
            // Kept gives, for each kept icon, its position in the library: Pfeil at 0 is filtered
            // out, so Arrow1 is kept at 1.
            ASSERT_EQ(step.Kept.size(), std::size_t(step.Icons.Count()));
            for (int i = 0; i < step.Icons.Count(); ++i)
                found.push_back(std::to_string(file) + ":" + std::to_string(step.Kept[std::size_t(i)]) + " " +
                                step.Icons.Items(i)->Name());
            // A file that could not be read still has a step, whose Failure holds its text.
            failures[file++] = step.Failure;
        });
        EXPECT_EQ(found, expected) << int(colors) << ' ' << sizes;
        // All five entries count as files, the missing and broken ones too.
        EXPECT_EQ(counts.Files, 5);
        EXPECT_EQ(counts.Icons, int(expected.size()));
        EXPECT_EQ(failures[0], "");
        EXPECT_NE(failures[1], "");
        EXPECT_NE(failures[2], "");
        EXPECT_EQ(failures[4], "");
    }
}
