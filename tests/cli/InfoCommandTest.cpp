/*
 * Runs vxicon info on icon and cursor files built in a temporary folder. It checks the
 * tab-separated page lines and the error text for missing, damaged and non-regular files, with
 * list held to the same refusal.
 */
#include "cli/VxiconRun.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(VxiconInfo, ListsPagesOfOneOrSeveralFiles)
{
    TTempDir dir;
    TBytes png = MakePngPage(256, 256);
    TBytes small = MakeBmpPage(16, 16, 4);
    WriteFileBytes(dir / "a.ico", MakeIconFile({small, png}));
    WriteFileBytes(dir / "b.cur", MakeIconFile({MakeBmpPage(32, 32, 1)}, 2));
    std::string a = (dir / "a.ico").string(), b = (dir / "b.cur").string();

    TVxiconResult one = Vxicon({"info", a});
    EXPECT_EQ(one.Status, 0);
    // Each page line holds index, width, height, bit depth, stored byte size and format; the 256
    // page is a PNG and reports 32 bits.
    EXPECT_EQ(one.Out, "0\t16\t16\t4\t" + std::to_string(small.size()) + "\tbmp\n1\t256\t256\t32\t" +
                           std::to_string(png.size()) + "\tpng\n");
    EXPECT_EQ(one.Err, "");

    std::string missing = (dir / "missing.ico").string();
    TVxiconResult three = Vxicon({"info", a, missing, b});
    EXPECT_EQ(three.Status, 1);
    // With more than one file, each listing is headed by the file's name on its own line. The
    // missing file only adds an error and status 1, and b.cur is still listed after it.
    EXPECT_EQ(three.Out, a + "\n" + one.Out + b + "\n0\t32\t32\t1\t" +
                             std::to_string(MakeBmpPage(32, 32, 1).size()) + "\tbmp\n");
    // rfind starting at position 0 checks that Err begins with this text.
    EXPECT_EQ(three.Err.rfind("vxicon: " + missing + ": Cannot open file", 0), 0u) << three.Err;
}

TEST(VxiconInfo, DamagedFileGivesTheReadersText)
{
    TTempDir dir;
    WriteFileBytes(dir / "bad.ico", {0, 0, 7, 0, 1, 0});
    TVxiconResult bad = Vxicon({"info", (dir / "bad.ico").string()});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, "vxicon: " + (dir / "bad.ico").string() + ": This file is not icon file.\n");
    EXPECT_EQ(bad.Out, "");
}

TEST(VxiconInfo, InfoAndListRefuseWhatIsNotARegularFile)
{
    TTempDir dir;
    std::filesystem::create_directory(dir / "device");
    std::filesystem::path fifo = dir / "x.ico", device = dir / "device" / "x.ico";
    // A FIFO and a symlink to the /dev/null device are both not regular files. Both commands must
    // refuse each with the same text and print nothing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", device);
    for (const char* command : {"info", "list"})
        for (const std::filesystem::path& path : {fifo, device}) {
            TVxiconResult refused = Vxicon({command, path.string()});
            EXPECT_EQ(refused.Status, 1);
            EXPECT_EQ(refused.Err, "vxicon: " + path.string() + ": Cannot open file \"" + path.string() +
                                       "\". Not a regular file.\n");
            EXPECT_EQ(refused.Out, "");
        }
}
