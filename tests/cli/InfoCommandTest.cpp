#include "cli/Commands.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

TEST(VxiconInfo, ListsPagesOfOneOrSeveralFiles)
{
    TTempDir dir;
    TBytes png = MakePngPage(256, 256);
    TBytes small = MakeBmpPage(16, 16, 4);
    WriteFileBytes(dir / "a.ico", MakeIconFile({small, png}));
    WriteFileBytes(dir / "b.cur", MakeIconFile({MakeBmpPage(32, 32, 1)}, 2));
    std::string a = (dir / "a.ico").string(), b = (dir / "b.cur").string();

    std::ostringstream out, err;
    EXPECT_EQ(RunInfo({a}, out, err), 0);
    EXPECT_EQ(out.str(), "0\t16\t16\t4\t" + std::to_string(small.size()) + "\tbmp\n1\t256\t256\t32\t" +
                             std::to_string(png.size()) + "\tpng\n");
    EXPECT_EQ(err.str(), "");

    std::ostringstream out2, err2;
    std::string missing = (dir / "missing.ico").string();
    EXPECT_EQ(RunInfo({a, missing, b}, out2, err2), 1);
    EXPECT_EQ(out2.str(), a + "\n" + out.str() + b + "\n0\t32\t32\t1\t" +
                              std::to_string(MakeBmpPage(32, 32, 1).size()) + "\tbmp\n");
    EXPECT_EQ(err2.str().rfind("vxicon: " + missing + ": Cannot open file", 0), 0u) << err2.str();
}

TEST(VxiconInfo, DamagedFileGivesTheReadersText)
{
    TTempDir dir;
    WriteFileBytes(dir / "bad.ico", {0, 0, 7, 0, 1, 0});
    std::ostringstream out, err;
    EXPECT_EQ(RunInfo({(dir / "bad.ico").string()}, out, err), 1);
    EXPECT_EQ(err.str(), "vxicon: " + (dir / "bad.ico").string() + ": This file is not icon file.\n");
    EXPECT_EQ(out.str(), "");
}

TEST(VxiconInfo, InfoAndListRefuseWhatIsNotARegularFile)
{
    TTempDir dir;
    std::filesystem::create_directory(dir / "device");
    std::filesystem::path fifo = dir / "x.ico", device = dir / "device" / "x.ico";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", device);
    for (auto* command : {&RunInfo, &RunList})
        for (const std::filesystem::path& path : {fifo, device}) {
            std::ostringstream out, err;
            EXPECT_EQ(command({path.string()}, out, err), 1);
            EXPECT_EQ(err.str(), "vxicon: " + path.string() + ": Cannot open file \"" + path.string() +
                                     "\". Not a regular file.\n");
            EXPECT_EQ(out.str(), "");
        }
}
