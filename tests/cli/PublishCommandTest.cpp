/*
 * Checks the vxicon publish and unpack commands from end to end. The first test publishes three
 * libraries into one package and reads the header back with TPublishIconLibrary. It confirms that
 * the bytes after the header decompress to the libraries joined in argument order, lists the
 * package, and sees a package refused as a publish input. The second test builds a package with
 * the compress program and unpacks it into a chosen folder, then twice into the program home.
 * There the second run numbers the names, and the library tree lists all six files.
 */
#include "TestSupport.h"
#include "VxiconRun.h"
#include "library/PublishFixture.h"
#include "library/PublishLibrary.h"
#include "organise/LibraryTree.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(VxiconPublish, WritesAPackageWhosePayloadUncompressReadsAndUnpackGivesTheLibrariesBack)
{
    TTempDir dir;
    std::vector<fs::path> libraries = MakeThreeLibraries(dir.Path());
    fs::path package = dir / "animals.spl";
    // The category is given in backslash form and is read back exactly as typed.
    auto result = Vxicon({"publish", "--title", "Animals", "--collector", "Ann", "--description", "Three",
                          "--category", "\\Wild\\Ones", package.string(), libraries[0].string(), libraries[1].string(),
                          libraries[2].string()});
    ASSERT_EQ(result.Status, 0) << result.Err;

    // ReadHeader fills the title, collector, description and items, and sets headerSize to the
    // byte offset where the payload starts; the gzip check below cuts the file there.
    TPublishIconLibrary read(package);
    std::size_t headerSize = 0;
    ASSERT_TRUE(read.ReadHeader(headerSize)) << read.LastError;
    EXPECT_EQ(read.Title, "Animals");
    EXPECT_EQ(read.Collector, "Ann");
    EXPECT_EQ(read.Description, "Three");
    ASSERT_EQ(read.Count(), 3);
    // Items follow the argument order, so index 1 is the second library: Ants, named by its file
    // name without extension and holding three icons.
    EXPECT_EQ(read.Item(1).Name, "Ants");
    EXPECT_EQ(read.Item(1).FileName, "Ants.icl");
    EXPECT_EQ(read.Item(1).Category, "\\Wild\\Ones");
    EXPECT_EQ(read.Item(1).IconCount, 3);
    // The expected payload is the raw bytes of the three libraries, joined in command-line order.
    TBytes all;
    for (const auto& library : libraries) {
        TBytes bytes = ReadFileBytes(library);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    // Without gzip the payload goes unchecked; gzip -dc also reads data made by compress, which
    // the .Z name marks.
    if (HasProgram("gzip")) {
        TBytes file = ReadFileBytes(package);
        // The offset is cast because iterator arithmetic takes a signed difference.
        WriteFileBytes(dir / "payload.Z", TBytes(file.begin() + static_cast<long>(headerSize), file.end()));
        // Paths are single-quoted so the shell takes each one as a single word.
        ShellOutput("gzip -dc '" + (dir / "payload.Z").string() + "' > '" + (dir / "payload").string() + "'");
        EXPECT_TRUE(ReadFileBytes(dir / "payload") == all);
    }

    auto listed = Vxicon({"list", package.string()});
    ASSERT_EQ(listed.Status, 0) << listed.Err;
    // Each listed line holds package:member, the icon index, the icon name and width x height x
    // bits, separated by tabs; the first line is the first icon of Zebras.icl.
    EXPECT_EQ(listed.Out.substr(0, listed.Out.find('\n')),
              package.string() + ":Zebras.icl\t0\tZebras 0\t32x32x8");
    // Six lines in all, one per icon across the three libraries.
    EXPECT_EQ(std::count(listed.Out.begin(), listed.Out.end(), '\n'), 6);
    EXPECT_NE(listed.Out.find(package.string() + ":Moths.icl\t0\tMoths 0\t"), std::string::npos);

    // A package given where a library is expected fails with status 1 and leaves no output file
    // behind.
    auto refused = Vxicon({"publish", (dir / "bad.spl").string(), package.string()});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_FALSE(fs::exists(dir / "bad.spl"));
}

TEST(VxiconUnpack, APackageOfCompressGivesTheFilesTheWindowWritesAndListsThemInTheTree)
{
    TTempDir dir;
    std::vector<fs::path> sources = MakeThreeLibraries(dir.Path());
    fs::path package = dir / "animals.spl";
    // Each entry pairs a header of category, name, collector, file name and icon count with its
    // bytes; when compress is missing this returns false and the test is skipped.
    if (!MakePackageWithCompress(package, "Animals",
                                 {{{"\\Animals\\Big", "Zebras", "Ann", "zebras.icl", 2}, ReadFileBytes(sources[0])},
                                  {{"\\Empty", "Nothing", "", "nothing.icl", 0}, {}},
                                  {{"", "Ants", "Bob", "C:\\Icons\\Ants.ICL", 3}, ReadFileBytes(sources[1])},
                                  {{"\\", "Moths", "cy", "moths", 1}, ReadFileBytes(sources[2])}}))
        GTEST_SKIP() << "compress is not installed";
    const std::vector<fs::path> expected = {"Animals/Big/zebras.icl", "Ants.icl", "moths.icl"};
    // Builds the expected standard output, one full path per written file, each on its own line.
    auto lines = [](const fs::path& folder, const std::vector<fs::path>& names) {
        std::string text;
        for (const auto& name : names)
            text += (folder / name).string() + "\n";
        return text;
    };

    fs::path out = dir / "out";
    auto result = Vxicon({"unpack", "-o", out.string(), package.string()});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, lines(out, expected));
    // expected[i] matches sources[i] because the empty entry writes no file, so Zebras, Ants and
    // Moths keep the order of the sources.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ReadFileBytes(out / expected[i]), ReadFileBytes(sources[i])) << expected[i];
    // The empty entry creates no folder either.
    EXPECT_FALSE(fs::exists(out / "Empty"));

    // Into the program home: the same files, listed in the tree; a second time numbered.
    TScopedHome home;
    TProgramHome programHome;
    // The same package given twice unpacks twice in one run; each second copy gets 1 before its
    // extension, so zebras.icl becomes zebras1.icl.
    result = Vxicon({"unpack", package.string(), package.string()});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, lines(programHome.LibraryFolder(), expected) +
                              lines(programHome.LibraryFolder(), {"Animals/Big/zebras1.icl", "Ants1.icl", "moths1.icl"}));
    // The tree is loaded fresh from the program home and must show all six unpacked files.
    TLibraryTree tree(programHome);
    tree.Load();
    std::vector<fs::path> listed;
    tree.ListLibraries(listed);
    EXPECT_EQ(listed.size(), 6u);
    TLibListItem* zebras = tree.FindLibrary(programHome.LibraryFolder() / expected[0]);
    ASSERT_TRUE(zebras);

    auto failed = Vxicon({"unpack", "-o", out.string(), (dir / "missing.spl").string()});
    EXPECT_EQ(failed.Status, 1);
    // rfind at position 0 matches only at the start, so this checks that the error begins with the
    // program name, the path and the format message; the reason after it is not fixed.
    EXPECT_EQ(failed.Err.rfind("vxicon: " + (dir / "missing.spl").string() + ": This file is not Vexilon Publish Library: ", 0), 0u);
}
