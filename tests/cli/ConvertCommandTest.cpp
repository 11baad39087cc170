/*
 * Runs the vxicon convert command on PNG pictures drawn in a temporary folder, then checks the
 * icon files it writes using outside tools. icotool lists each page's size and depth, and identify
 * reads single pixels' alpha and colour on each page. WritePicture draws and saves a picture, and
 * IcotoolPages and Identify turn the tools' answers into one string a test can compare whole. The
 * VxiconConvert fixture gives every test its own TTempDir and skips the test when either tool is
 * absent. The last test needs no tools and only checks that bad arguments end with status 2 and
 * the usage text.
 */
#include "cli/VxiconRun.h"

#include "TestSupport.h"
#include "convert/ISeeBitmap.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
// A PNG picture of width x height filled by colourAt(x, y).
template <class TColourAt>
std::string WritePicture(const std::filesystem::path& file, int width, int height, TColourAt colourAt)
{
    TISeeBitmap picture;
    // A 32-bit pixel format keeps the alpha channel, which the transparency checks depend on.
    picture.Assign(TBitmap(width, height, TPixelFormat::pf32bit));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, colourAt(x, y));
    // This uses EXPECT rather than ASSERT because ASSERT can only be used in a function returning
    // void. A failed save is recorded with the bitmap's error text, and the path is returned all
    // the same.
    EXPECT_TRUE(picture.SaveToFile("png", file)) << picture.ErrorText;
    return file.string();
}

std::string WriteSolidPicture(const std::filesystem::path& file, int side, TRgba colour)
{
    // Capturing colour by reference holds because WritePicture calls the lambda only before it
    // returns.
    return WritePicture(file, side, side, [&](int, int) { return colour; });
}

const TRgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// icotool's line per page: "WxHxB".
std::string IcotoolPages(const std::string& file)
{
    std::string listed = ShellOutput("icotool -l '" + file + "'"), pages;
    std::smatch page;
    // Each match restarts the search just past itself through suffix().first, so the page lines
    // are taken in file order, and a listing with no match gives an empty string. For example,
    // pages of 16 and 256 pixels at 32 bits give "16x16x32 256x256x32".
    for (auto at = listed.cbegin();
         std::regex_search(at, listed.cend(), page, std::regex("--width=(\\d+) --height=(\\d+) --bit-depth=(\\d+)"));
         at = page.suffix().first)
        pages += (pages.empty() ? "" : " ") + page[1].str() + "x" + page[2].str() + "x" + page[3].str();
    return pages;
}

// identify's answer to an fx query per page, one line each.
std::string Identify(const std::string& file, const std::string& format)
{
    // The newline inside the format makes identify print one line per page, so an icon of N pages
    // gives N newline-ended lines.
    return ShellOutput("identify -format '" + format + "\\n' '" + file + "'");
}

class VxiconConvert : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also skips the test body, so a machine without the tools reports
        // these tests as skipped rather than failed.
        if (!HasProgram("icotool") || !HasProgram("identify"))
            GTEST_SKIP() << "icoutils' icotool and ImageMagick's identify are needed";
    }
    TTempDir dir;
};
}

TEST_F(VxiconConvert, ALogoBecomesFivePagesThatKeepItsTransparency)
{
    // Transparent in the top-left quarter, red elsewhere.
    std::string logo = WritePicture(dir / "logo.png", 512, 512, [](int x, int y) {
        return x < 256 && y < 256 ? TRgba{0, 0, 0, 0} : kRed;
    });
    std::string icon = (dir / "app.ico").string();
    // Without -s or -d the command makes five 32-bit pages. Status 0 with nothing on either stream
    // is the expected quiet success.
    TVxiconResult made = Vxicon({"convert", "-o", icon, logo});
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_EQ(made.Out + made.Err, "");
    // The page order is fixed as 16, 24, 32, 48, 256. On the 16 page, w/2-1 and w/2 are columns 7
    // and 8: the last transparent column and the first red one.
    EXPECT_EQ(IcotoolPages(icon), "16x16x32 24x24x32 32x32x32 48x48x32 256x256x32");
    // Per page: its coder, side, and the alpha left and right of the quarter's edge
    // on the top row and in the bottom-right corner.
    EXPECT_EQ(Identify(icon, "%m %w %[fx:p{0,0}.a] %[fx:p{w/2-1,0}.a] %[fx:p{w/2,0}.a] %[fx:p{w-1,h-1}.a]"),
              "ICO 16 0 0 1 1\nICO 24 0 0 1 1\nICO 32 0 0 1 1\nICO 48 0 0 1 1\nPNG 256 0 0 1 1\n");
}

TEST_F(VxiconConvert, EachDepthGivesPagesOfThatDepthOverWhite)
{
    std::string logo = WritePicture(dir / "logo.png", 64, 64, [](int x, int) {
        return x < 32 ? TRgba{0, 0, 0, 0} : kBlue;
    });
    // icotool and ImageMagick read no 16-bit pages ("palette too large"); our own reader does.
    TVxiconResult sixteen = Vxicon({"convert", "-d", "16", "-s", "16", "-o", (dir / "d16.ico").string(), logo});
    ASSERT_EQ(sixteen.Status, 0) << sixteen.Err;
    // The 16-bit icon is checked with vxicon info instead: index 0, 16 x 16, 16 bits, stored as
    // bmp.
    EXPECT_EQ(Vxicon({"info", (dir / "d16.ico").string()}).Out, "0\t16\t16\t16\t616\tbmp\n");
    for (int depth : {1, 4, 8, 24, 32}) {
        std::string icon = (dir / ("d" + std::to_string(depth) + ".ico")).string();
        // The sizes are given as 32,16, and icotool must show the pages in that same order, so the
        // order of -s is kept.
        TVxiconResult made = Vxicon({"convert", "-d", std::to_string(depth), "-s", "32,16", "-o", icon, logo});
        ASSERT_EQ(made.Status, 0) << made.Err;
        std::string bits = std::to_string(depth);
        EXPECT_EQ(IcotoolPages(icon), "32x32x" + bits + " 16x16x" + bits);
        // Below 32 bits the transparent half lies over white and the page is opaque.
        std::string left = depth == 32 ? "0" : "1 255 255 255";
        // At 1 bit the blue half reads back as 0 0 0, while every deeper page keeps pure blue.
        std::string right = depth == 1 ? "0 0 0" : "0 0 255";
        // Each Identify call yields one line per page, hence the expected text is repeated for the
        // 32 and the 16 page.
        EXPECT_EQ(Identify(icon, depth == 32 ? "%[fx:p{0,0}.a]" : "%[fx:p{0,0}.a] %[fx:round(255*p{0,0}.r)] "
                                                                  "%[fx:round(255*p{0,0}.g)] %[fx:round(255*p{0,0}.b)]"),
                  left + "\n" + left + "\n")
            << depth;
        EXPECT_EQ(Identify(icon, "%[fx:round(255*p{w-1,0}.r)] %[fx:round(255*p{w-1,0}.g)] %[fx:round(255*p{w-1,0}.b)]"),
                  right + "\n" + right + "\n")
            << depth;
    }
}

TEST_F(VxiconConvert, ThePickedPointsColourBecomesTransparentOnEveryPage)
{
    // White with a red square in the middle.
    std::string logo = WritePicture(dir / "logo.png", 300, 300, [](int x, int y) {
        return x >= 100 && x < 200 && y >= 100 && y < 200 ? kRed : kWhite;
    });
    // The same checks run at 24 bits, where the transparent pixels must still read as alpha 0.
    for (const char* depth : {"24", "32"}) {
        std::string icon = (dir / (std::string("t") + depth + ".ico")).string();
        // The point 299,0 is the top-right pixel, which is white, so every white pixel turns
        // transparent and the red square stays. The expected lines hold alpha 0 at both corners
        // and alpha 1 with green 0 at the centre.
        TVxiconResult made = Vxicon({"convert", "-t", "299,0", "-d", depth, "-s", "16,48,256", "-o", icon, logo});
        ASSERT_EQ(made.Status, 0) << made.Err;
        EXPECT_EQ(Identify(icon, "%w %[fx:p{0,0}.a] %[fx:p{w-1,h-1}.a] %[fx:p{w/2,h/2}.a] %[fx:round(255*p{w/2,h/2}.g)]"),
                  "16 0 0 1 0\n48 0 0 1 0\n256 0 0 1 0\n")
            << depth;
    }
}

TEST_F(VxiconConvert, SeveralPicturesGiveEachPageFromTheNearest)
{
    std::string red = WriteSolidPicture(dir / "red.png", 300, kRed);
    std::string blue = WriteSolidPicture(dir / "blue.png", 16, kBlue);
    std::string green = WriteSolidPicture(dir / "green.png", 40, kGreen);
    std::string icon = (dir / "app.ico").string();
    // The expected colours fit taking each page from the smallest picture no smaller than it. So
    // 16 comes from the 16-pixel blue picture, and 24 and 32 come from the 40-pixel green one,
    // although blue's 16 is closer to 24. Pages 48 and 256 come from the 300-pixel red picture.
    TVxiconResult made = Vxicon({"convert", "-o", icon, red, blue, green});
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_EQ(Identify(icon, "%w %[fx:round(255*p{w/2,h/2}.r)] %[fx:round(255*p{w/2,h/2}.g)] "
                             "%[fx:round(255*p{w/2,h/2}.b)]"),
              "16 0 0 255\n24 0 255 0\n32 0 255 0\n48 255 0 0\n256 255 0 0\n");
}

TEST_F(VxiconConvert, APictureThatIsNotSquareKeepsItsProportions)
{
    std::string wide = WritePicture(dir / "wide.png", 200, 100, [](int, int) { return kRed; });
    std::string icon = (dir / "wide.ico").string();
    // Scaling 200 x 100 into 32 keeps the 2:1 ratio and gives 32 x 16. Centred, that leaves (32 -
    // 16) / 2 = 8 rows above, so rows 0-7 and 24-31 are transparent and rows 8-23 are red, checked
    // on column 16.
    ASSERT_EQ(Vxicon({"convert", "-s", "32", "-o", icon, wide}).Status, 0);
    // A band of 8 transparent rows above and below the picture.
    EXPECT_EQ(Identify(icon, "%[fx:p{16,7}.a] %[fx:p{16,8}.a] %[fx:p{16,23}.a] %[fx:p{16,24}.a]"), "0 1 1 0\n");
}

TEST_F(VxiconConvert, AnIclLibraryHoldsTheIconUnderThePicturesName)
{
    std::string logo = WriteSolidPicture(dir / "logo.png", 64, kBlue);
    // Each case pairs -f flags with an output name and whether a library should result. -f icl
    // wins over a .dat name, an .icl name alone gives a library, and -f ico wins over an .icl
    // name.
    const struct {
        std::vector<std::string> format;
        std::string file;
        bool library;
    } cases[] = {
        {{"-f", "icl"}, "given.dat", true},
        {{}, "named.icl", true},
        {{"-f", "ico"}, "forced.icl", false},
    };
    for (const auto& [format, name, library] : cases) {
        std::string file = (dir / name).string();
        std::vector<std::string> arguments{"convert", "-s", "48,16", "-d", "8", "-o", file, logo};
        // Inserting after "convert" puts the -f flags before the other options; an empty vector
        // inserts nothing.
        arguments.insert(arguments.begin() + 1, format.begin(), format.end());
        ASSERT_EQ(Vxicon(arguments).Status, 0) << name;
        if (library) {
            TVxiconResult listed = Vxicon({"list", file});
            // A library lists its one icon at index 0 under the picture's stem, logo.
            EXPECT_EQ(listed.Out, file + "\t0\tlogo\t48x48x8 16x16x8\n") << name << listed.Err;
        } else {
            EXPECT_EQ(IcotoolPages(file), "48x48x8 16x16x8") << name;
        }
    }
}

TEST_F(VxiconConvert, PicturesThatFailAreReportedAndTheOthersUsed)
{
    std::string blue = WriteSolidPicture(dir / "blue.png", 16, kBlue);
    std::string missing = (dir / "missing.png").string(), icon = (dir / "app.ico").string();
    WriteFileBytes(dir / "globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    std::string notPicture = (dir / "globe.ico").string();
    // The missing file fails on reading, and globe.ico, a valid icon, is refused as not a picture.
    // The blue picture still makes the 16-pixel page, and the run ends with status 1.
    TVxiconResult made = Vxicon({"convert", "-s", "16", "-o", icon, missing, blue, notPicture});
    EXPECT_EQ(made.Status, 1);
    EXPECT_EQ(made.Err, "vxicon: " + missing + ": File read/write failed.\nvxicon: " + notPicture +
                            ": Not a picture file.\n");
    EXPECT_EQ(IcotoolPages(icon), "16x16x32");

    // Points count from 0, so on a 16 x 16 picture the point 16,0 is one column past the edge.
    // This failure must leave no output file behind.
    TVxiconResult outside = Vxicon({"convert", "-t", "16,0", "-o", (dir / "none.ico").string(), blue});
    EXPECT_EQ(outside.Status, 1);
    EXPECT_EQ(outside.Err, "vxicon: " + blue + ": The point 16,0 lies outside the picture of 16 x 16.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ico"));
}

TEST(VxiconConvertArguments, BadArgumentsGiveTheUsageHint)
{
    // Each case breaks one rule: no picture, no -o, a zero, empty or above-256 size, a size
    // written as WxH, or a depth of 7 or 64. Others give a point with one or three numbers, a
    // negative point, or the png format.
    const std::vector<std::vector<std::string>> cases{
        {"-o", "a.ico"},           {"a.png"},           {"-s", "0", "-o", "a.ico", "a.png"},
        {"-s", "16,,32", "-o", "a.ico", "a.png"}, {"-s", "257", "-o", "a.ico", "a.png"},
        {"-s", "16x16", "-o", "a.ico", "a.png"},  {"-d", "7", "-o", "a.ico", "a.png"},
        {"-d", "64", "-o", "a.ico", "a.png"},     {"-t", "1", "-o", "a.ico", "a.png"},
        {"-t", "1,2,3", "-o", "a.ico", "a.png"},  {"-t", "-1,0", "-o", "a.ico", "a.png"},
        {"-f", "png", "-o", "a.ico", "a.png"},
    };
    for (auto arguments : cases) {
        arguments.insert(arguments.begin(), "convert");
        TVxiconResult refused = Vxicon(arguments);
        EXPECT_EQ(refused.Status, 2) << testing::PrintToString(arguments);
        // The usage text is searched for after a newline, so it must follow the error line rather
        // than open the stream.
        EXPECT_NE(refused.Err.find("\nusage: vxicon convert [-s SIZES]"), std::string::npos) << refused.Err;
        EXPECT_EQ(refused.Out, "");
    }
}
