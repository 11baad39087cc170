/*
 * Runs the vxicon gallery command on an icon, a cursor and an unreadable file in a temporary
 * folder, and checks the HTML pages and picture files it writes. A second test checks that bad
 * arguments are refused with the usage text.
 */
#include "cli/VxiconRun.h"

#include "TestSupport.h"
#include "convert/ISeeBitmap.h"

#include <gtest/gtest.h>


TEST(VxiconGallery, WritesPicturesAndPagesOfAllFiles)
{
    TTempDir dir;
    WriteFileBytes(dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 24)}));
    WriteFileBytes(dir / "Arrow.cur", MakeIconFile({MakeBmpPage(32, 32, 1)}, 2));
    WriteFileBytes(dir / "text.dll", {'h', 'i'});
    std::string globe = (dir / "Globe.ico").string(), arrow = (dir / "Arrow.cur").string();
    std::string broken = (dir / "text.dll").string();
    // With one column and one row, each HTML page holds one picture, so the two readable files
    // give Globe_1.htm and Globe_2.htm, named after the first file. The unreadable file is
    // reported on Err and makes the status 1.
    TVxiconResult written = Vxicon({"gallery", "-o", (dir / "out").string(), "-f", "jpg", "-s", "16x16", "--cols",
                                    "1", "--rows", "1", globe, broken, arrow});
    EXPECT_EQ(written.Status, 1);
    EXPECT_EQ(written.Out, (dir / "out/Globe_1.htm").string() + "\n" + (dir / "out/Globe_2.htm").string() + "\n");
    EXPECT_NE(written.Err.find("vxicon: " + broken + ": "), std::string::npos) << written.Err;
    std::string page = ReadFileText(dir / "out/Globe_1.htm");
    EXPECT_NE(page.find("<TITLE>Globe</TITLE>"), std::string::npos);
    // Pictures are numbered from 0 in the order of the readable files, so Icon0 is the globe's and
    // Icon1 the cursor's.
    EXPECT_NE(page.find("<IMG SRC=\"Icon0.jpg\""), std::string::npos);
    TISeeBitmap picture;
    picture.LoadFromFile(dir / "out/Icon1.jpg");
    EXPECT_EQ(picture.Width(), 32); // the cursor has no 16 x 16 page

    // Defaults: the current folder's files are not touched when -o names another.
    TVxiconResult defaults = Vxicon({"gallery", "-o", (dir / "plain").string(), "-t", "Mine", globe});
    EXPECT_EQ(defaults.Status, 0);
    EXPECT_EQ(defaults.Out, (dir / "plain/Globe_1.htm").string() + "\n");
    EXPECT_NE(ReadFileText(dir / "plain/Globe_1.htm").find("<TITLE>Mine</TITLE>"), std::string::npos);
    picture.LoadFromFile(dir / "plain/Icon0.png");
    EXPECT_EQ(picture.Width(), 32);
}

TEST(VxiconGallery, RefusesBadArguments)
{
    // Each case must end with status 2. The cases are: no arguments, no files, a size not written
    // as WxH, a zero side, zero columns, 33 rows, an unsupported or unknown format, and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases{
        {}, {"-o", "x"}, {"-s", "16", "a.ico"}, {"-s", "0x16", "a.ico"}, {"--cols", "0", "a.ico"},
        {"--rows", "33", "a.ico"}, {"-f", "gif", "a.ico"}, {"-f", "xyz", "a.ico"}, {"-x", "a.ico"},
    };
    for (auto arguments : cases) {
        arguments.insert(arguments.begin(), "gallery");
        TVxiconResult refused = Vxicon(arguments);
        EXPECT_EQ(refused.Status, 2) << testing::PrintToString(arguments);
        EXPECT_NE(refused.Err.find("usage: vxicon gallery"), std::string::npos);
        EXPECT_EQ(refused.Out, "");
    }
}
