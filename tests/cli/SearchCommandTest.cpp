/*
 * Checks the vxicon search command. A fixture writes two libraries of named icons, one page each,
 * and builds the expected text from the lines vxicon list prints, so search must print found icons
 * exactly as list does. The tests cover matching regardless of case and inside names, output in
 * the order the libraries are given, and a library that cannot be read. They also cover the -c
 * depth and -s size filters with their refused values, and a search of the saved library tree that
 * takes in an older settings file and writes the results to a new library with -o.
 */
#include "cli/VxiconRun.h"

#include "TestSupport.h"
#include "library/QVIcl.h"
#include "organise/LibraryTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace fs = std::filesystem;

namespace {
// Libraries of icons named as given, each with one page of the side and bit count.
struct TSearchFixture {
    // dir is declared first because members are built in declaration order and the two paths are
    // made from it.
    TTempDir dir;
    std::string tools = (dir / "tools.icl").string(), more = (dir / "more.icl").string();

    TSearchFixture()
    {
        // Each tuple is name, side and bit count; Pfeil never matches "arrow", so it shows which
        // icons are left out.
        Write(tools, {{"Pfeil", 16, 4}, {"Arrow1", 48, 8}, {"Arrow2", 32, 32}});
        Write(more, {{"LEFTARROW", 20, 8}, {"arrow up", 16, 1}});
    }
    static void Write(const std::string& file, std::initializer_list<std::tuple<const char*, int, int>> icons)
    {
        TQVIconList list;
        for (auto [name, side, bitCount] : icons) {
            auto icon = std::make_unique<TQVIcon>();
            // EXPECT lets the remaining icons still be added; the ASSERT on saving returns only
            // from Write.
            EXPECT_TRUE(icon->AddImage(MakeBmpPage(side, side, bitCount)));
            icon->SetName(name);
            list.Add(std::move(icon));
        }
        ASSERT_TRUE(TQVIcl().SaveToFile(file, list));
    }
    // The lines of 'vxicon list' over the files, of the icons at the indexes.
    static std::string Listed(const std::string& file, std::initializer_list<int> indexes)
    {
        TVxiconResult all = Vxicon({"list", file});
        std::vector<std::string> lines;
        // Splits the list output at each newline and keeps the newline on every piece, so chosen
        // lines join back into list's exact text.
        for (std::size_t start = 0; start < all.Out.size();) {
            std::size_t end = all.Out.find('\n', start) + 1;
            lines.push_back(all.Out.substr(start, end - start));
            start = end;
        }
        std::string wanted;
        for (int index : indexes)
            wanted += lines.at(std::size_t(index));
        return wanted;
    }
};

}

TEST(VxiconSearch, PrintsTheIconsFoundAsListDoesInTheLibrariesOrder)
{
    TSearchFixture fixture;
    // more comes before tools here, and the output follows that order: LEFTARROW and arrow up,
    // then Arrow1 and Arrow2.
    TVxiconResult found = Vxicon({"search", "arrow", fixture.more, fixture.tools});
    EXPECT_EQ(found.Status, 0) << found.Err;
    EXPECT_EQ(found.Out, TSearchFixture::Listed(fixture.more, {0, 1}) + TSearchFixture::Listed(fixture.tools, {1, 2}));
    EXPECT_EQ(found.Err, "");
    // A library that cannot be read is told and the others still searched.
    std::string missing = (fixture.dir / "missing.icl").string();
    // ARROW1 in capitals matches Arrow1 but not Arrow2; the unreadable library gives status 1
    // while the found icon is still printed.
    TVxiconResult partly = Vxicon({"search", "ARROW1", missing, fixture.tools});
    EXPECT_EQ(partly.Status, 1);
    EXPECT_EQ(partly.Out, TSearchFixture::Listed(fixture.tools, {1}));
    EXPECT_EQ(partly.Err.rfind("vxicon: " + missing + ": ", 0), 0u) << partly.Err;
}

TEST(VxiconSearch, DepthsAndSizesChooseThePages)
{
    TSearchFixture fixture;
    // tools comes before more in each run. -c 32 keeps only Arrow2, and -c 1,8 keeps Arrow1,
    // LEFTARROW and arrow up. -s 48 keeps Arrow1, and -s other keeps the 20 by 20 LEFTARROW. With
    // both options every condition must hold, which leaves the 16-pixel 1-bit arrow up. Valid
    // depths that no icon has give no lines and still status 0.
    const std::tuple<std::vector<std::string>, std::string> cases[] = {
        {{"-c", "32"}, TSearchFixture::Listed(fixture.tools, {2})},
        {{"-c", "1,8"}, TSearchFixture::Listed(fixture.tools, {1}) + TSearchFixture::Listed(fixture.more, {0, 1})},
        {{"-s", "48"}, TSearchFixture::Listed(fixture.tools, {1})},
        {{"-s", "other"}, TSearchFixture::Listed(fixture.more, {0})},
        {{"-s", "16,32", "-c", "1"}, TSearchFixture::Listed(fixture.more, {1})},
        {{"-c", "15,16,24"}, ""},
    };
    for (const auto& [options, expected] : cases) {
        std::vector<std::string> arguments{"search"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"arrow", fixture.tools, fixture.more});
        TVxiconResult found = Vxicon(arguments);
        EXPECT_EQ(found.Status, 0) << found.Err;
        // Every case has at least two options, so options[1] is in range.
        EXPECT_EQ(found.Out, expected) << options.front() << ' ' << options[1];
    }
    // Refused values give status 2: depth 2, a trailing comma, words other than "other", size 20
    // even though an icon has that side, and an empty list.
    for (const auto& wrong : std::vector<std::vector<std::string>>{
             {"-c", "2"}, {"-c", "8,"}, {"-c", "other"}, {"-s", "20"}, {"-s", "16,others"}, {"-s", ""}})
        EXPECT_EQ(Vxicon({"search", wrong[0], wrong[1], "arrow", fixture.tools}).Status, 2) << wrong[1];
    // A search text of only spaces is refused like a missing one.
    EXPECT_EQ(Vxicon({"search", "  ", fixture.tools}).Status, 2);
    EXPECT_EQ(Vxicon({"search"}).Status, 2);
}

TEST(VxiconSearch, WithoutLibrariesSearchesTheTreeAndOutputGoesToALibrary)
{
    TSearchFixture fixture;
    TScopedHome home;
    TProgramHome programHome(home.dir.Path());
    {
        // The tree is built and saved in its own block so it is on disk before vxicon reads it;
        // gone.icl does not exist.
        TLibraryTree tree(programHome);
        tree.Load();
        tree.AddLibraryToFolder(fixture.tools, "\\Icons");
        tree.AddLibraryToFolder(fixture.dir / "gone.icl", "");
        ASSERT_TRUE(tree.Save());
    }
    // An older list beside it is taken in, and kept once taken.
    WriteFileText(programHome.LegacyLibrarySettings(),
                  "[-Libraries]\nLibraryCount=1\nLibraryName0=more\nLibraryFileName0=" + fixture.more + "\n");
    std::string out = (fixture.dir / "found.icl").string();
    // Sizes 16, 48 and other keep Arrow1 at 48, LEFTARROW at 20 and arrow up at 16, while Arrow2
    // at 32 is left out.
    TVxiconResult found = Vxicon({"search", "-o", out, "-s", "16,48,other", "arrow"});
    EXPECT_EQ(found.Status, 0) << found.Err;
    // Libraries of the tree that cannot be read are passed over without a word.
    EXPECT_EQ(found.Err, "");
    // Libraries already in the tree come first, then the one taken in from the older settings.
    const std::string expected = TSearchFixture::Listed(fixture.tools, {1}) + TSearchFixture::Listed(fixture.more, {0, 1});
    EXPECT_EQ(found.Out, expected);
    TVxiconResult written = Vxicon({"list", out});
    // The written library holds the found icons renumbered from 0 with their names and pages; its
    // list lines have no member part.
    EXPECT_EQ(written.Out, out + "\t0\tArrow1\t48x48x8\n" + out + "\t1\tLEFTARROW\t20x20x8\n" + out +
                               "\t2\tarrow up\t16x16x1\n");
    // The older settings file is gone once taken in, and a later run finds the same icons, so
    // more.icl stayed in the tree.
    EXPECT_FALSE(fs::exists(programHome.LegacyLibrarySettings()));
    EXPECT_EQ(Vxicon({"search", "-s", "16,48,other", "arrow"}).Out, expected);
}
