/*
 * Runs the vxicon pack, list and extract commands on icon files, cursors and a built DLL in
 * temporary folders. It compares the output of list, whose lines give file, index, icon name and
 * page sizes. ListOf runs list on the given files, records a non-zero status as a failure and
 * returns the output whole. The extract tests also cover walking folders with -r, keeping the
 * run's own output out of the walk, and giving repeated names a numbered suffix.
 */
#include "cli/VxiconRun.h"

#include "TestSupport.h"
#include "common/Text.h"
#include "library/PeFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
std::string ListOf(std::vector<std::string> files)
{
    files.insert(files.begin(), "list");
    TVxiconResult listed = Vxicon(files);
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    return listed.Out;
}
}

TEST(VxiconLibraries, PackThenListRoundTripsNamesPagesAndOrder)
{
    TTempDir dir;
    WriteFileBytes(dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakePngPage(256, 256)}));
    WriteFileBytes(dir / "Arrow.cur", MakeIconFile({MakeBmpPage(32, 32, 1)}, 2));
    std::string globe = (dir / "Globe.ico").string(), arrow = (dir / "Arrow.cur").string();
    std::string library = (dir / "both.icl").string();

    ASSERT_EQ(Vxicon({"pack", library, globe, arrow}).Status, 0);
    // Names come from the files' stems, indices follow the order of the arguments, and the
    // cursor's page keeps its 1-bit depth.
    EXPECT_EQ(ListOf({library}), library + "\t0\tGlobe\t16x16x4 256x256x32\n" + library + "\t1\tArrow\t32x32x1\n");

    // Packing the library again with another file keeps the order and the names.
    std::string again = (dir / "again.icl").string();
    // A library given as input contributes its icons first and in order, and the globe is appended
    // after them as index 2.
    ASSERT_EQ(Vxicon({"pack", again, library, globe}).Status, 0);
    EXPECT_EQ(ListOf({again}), again + "\t0\tGlobe\t16x16x4 256x256x32\n" + again + "\t1\tArrow\t32x32x1\n" + again +
                                   "\t2\tGlobe\t16x16x4 256x256x32\n");
}

TEST(VxiconLibraries, ExtractWritesAnIconFilePerIcon)
{
    TTempDir dir;
    WriteFileBytes(dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    std::string globe = (dir / "Globe.ico").string(), library = (dir / "lib.icl").string();
    ASSERT_EQ(Vxicon({"pack", library, globe, globe}).Status, 0);
    std::string missing = (dir / "missing.dll").string();
    // The library holds two icons both named Globe, so the second is written as Globe_1.ico. The
    // missing file adds an error and status 1 without stopping the extraction.
    TVxiconResult extracted = Vxicon({"extract", "-o", (dir / "out").string(), library, missing});
    EXPECT_EQ(extracted.Status, 1);
    EXPECT_EQ(extracted.Out, library + ": 2 icons\n");
    EXPECT_NE(extracted.Err.find("vxicon: " + missing + ": Cannot open file"), std::string::npos) << extracted.Err;
    EXPECT_EQ(ListOf({(dir / "out/Globe.ico").string(), (dir / "out/Globe_1.ico").string()}),
              (dir / "out/Globe.ico").string() + "\t0\tGlobe\t16x16x4\n" + (dir / "out/Globe_1.ico").string() +
                  "\t0\tGlobe_1\t16x16x4\n");
}

TEST(VxiconLibraries, UnreadableFilesAreReportedAndTheRestProcessed)
{
    TTempDir dir;
    WriteFileBytes(dir / "text.dll", {'h', 'i'});
    WriteFileBytes(dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    std::string text = (dir / "text.dll").string(), globe = (dir / "Globe.ico").string();
    // Two bytes match no known format; that error is the whole of Err, and the globe is still
    // listed.
    TVxiconResult listed = Vxicon({"list", text, globe});
    EXPECT_EQ(listed.Status, 1);
    EXPECT_EQ(listed.Err, "vxicon: " + text + ": Unrecognised file format\n");
    EXPECT_EQ(listed.Out, globe + "\t0\tGlobe\t16x16x4\n");
}

TEST(VxiconLibraries, FilesWithoutAKnownExtensionAreListedByTheirContent)
{
    TTempDir dir;
    WriteFileBytes(dir / "Globe", MakeIconFile({MakeBmpPage(16, 16, 4), MakePngPage(256, 256)}));
    WriteFileBytes(dir / "Arrow.cursor", MakeIconFile({MakeBmpPage(32, 32, 1)}, 2));
    std::string globe = (dir / "Globe").string(), arrow = (dir / "Arrow.cursor").string();
    // Neither name shows the format: the file without an extension and the .cursor file are both
    // read by their contents.
    EXPECT_EQ(ListOf({globe, arrow}), globe + "\t0\tGlobe\t16x16x4 256x256x32\n" + arrow + "\t0\tArrow\t32x32x1\n");
}

TEST(VxiconLibraries, ExtractFromFoldersWalksThemInOrderWithoutPicturesOrItsOwnOutput)
{
    TTempDir dir;
    const std::filesystem::path tree = dir / "tree";
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8, 1)};
    WriteFileBytes(dir / "i1.bin", pages[0]);
    WriteFileBytes(dir / "i2.bin", pages[1]);
    WriteFileBytes(dir / "g1.bin", MakeGroup({{pages[0], 1}}));
    WriteFileBytes(dir / "g2.bin", MakeGroup({{pages[1], 2}}));
    // The resource script adds two icon resources of type 3 and two icon groups of type 14 that
    // use them, so the DLL holds two icons.
    std::filesystem::path dll = BuildDll(dir.Path(), "stub",
                                         "1 3 \"i1.bin\"\n2 3 \"i2.bin\"\n1 14 \"g1.bin\"\n2 14 \"g2.bin\"\n", "x86_64");
    // Two copies of one DLL in different folders give two sources with the same stem.
    for (const char* name : {"Shell.dll", "b/Shell.dll"}) {
        std::filesystem::create_directories((tree / name).parent_path());
        std::filesystem::copy_file(dll, tree / name);
    }
    std::filesystem::create_directories(tree / "a");
    WriteFileBytes(tree / "a/Globe.ico", MakeIconFile({MakeBmpPage(48, 48, 8)}));
    WriteFileBytes(tree / "a/photo.png", MakePngPage(32, 32));
    const std::string missing = (dir / "missing").string();
    // The output folder lies inside the walked tree and is not read back.
    TVxiconResult extracted =
        Vxicon({"extract", "-r", "-f", "icl", tree.string(), "-o", (tree / "out").string(), missing});
    EXPECT_EQ(extracted.Status, 1);
    EXPECT_EQ(extracted.Err, "vxicon: " + missing + ": Not a folder\n");
    // The expected walk order is Shell.dll, then a/Globe.ico, then b/Shell.dll.
    EXPECT_EQ(extracted.Out, (tree / "Shell.dll").string() + ": 2 icons\n" + (tree / "a/Globe.ico").string() +
                                 ": 1 icons\n" + (tree / "b/Shell.dll").string() + ": 2 icons\n" +
                                 "Extract icons finished, find 5 icons\n");
    // Sources of one name get a library each.
    const std::string first = (tree / "out/Shell.icl").string(), second = (tree / "out/Shell_1.icl").string();
    // Icons from the DLL are named after its stem and their group's number, written with three
    // digits.
    EXPECT_EQ(ListOf({first, second}), first + "\t0\tShell 001\t16x16x4\n" + first + "\t1\tShell 002\t32x32x8\n" +
                                           second + "\t0\tShell 001\t16x16x4\n" + second +
                                           "\t1\tShell 002\t32x32x8\n");
    // The icon file's library takes its stem, Globe.
    EXPECT_TRUE(std::filesystem::exists(tree / "out/Globe.icl"));
}

// Run from the root with the default output folder: the root is walked although it is
// the output folder, and what this run writes there is not read back by a later root.
TEST(VxiconLibraries, ExtractFromTheOutputFolderWalksItWithoutReadingItsOwnFiles)
{
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Out;
    };
    const std::vector<TCase> cases{
        {{"extract", "-r", "."}, "./Globe.ico: 1 icons\n./sub/Arrow.ico: 1 icons\nExtract icons finished, find 2 icons\n"},
        {{"extract", "-r", "sub", "."},
         "sub/Arrow.ico: 1 icons\n./Globe.ico: 1 icons\n./sub/Arrow.ico: 1 icons\nExtract icons finished, find 3 icons\n"},
    };
    // Each case gets a fresh folder because a run writes its output into it.
    for (const TCase& test : cases) {
        TTempDir dir;
        WriteFileBytes(dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
        std::filesystem::create_directories(dir / "sub");
        WriteFileBytes(dir / "sub/Arrow.ico", MakeIconFile({MakeBmpPage(32, 32, 8)}));
        const std::filesystem::path was = std::filesystem::current_path();
        // The current folder is changed only around the run and restored before any expectation,
        // so the cases' relative paths resolve inside dir.
        std::filesystem::current_path(dir.Path());
        TVxiconResult extracted = Vxicon(test.Arguments);
        std::filesystem::current_path(was);
        EXPECT_EQ(extracted.Status, 0) << extracted.Err;
        // In the second case, sub is walked first and writes Arrow.ico into the root. The walk of
        // "." then counts Globe.ico and sub/Arrow.ico but not that new Arrow.ico, giving 3 icons.
        EXPECT_EQ(extracted.Out, test.Out);
        // In both cases the icon from sub is written into the root, the default output folder, as
        // Arrow.ico.
        EXPECT_EQ(ListOf({(dir / "Arrow.ico").string()}), (dir / "Arrow.ico").string() + "\t0\tArrow\t32x32x8\n");
    }
}

// A second library of a long name finds no free name: the run ends with the reason.
TEST(VxiconLibraries, ExtractFromFoldersThatFailsEndsWithTheReason)
{
    TTempDir dir;
    // A stem of 251 characters makes "<stem>.icl" 255 bytes, within the common limit for one name.
    // The second library's "<stem>_1.icl" needs 257 bytes.
    const std::string stem(251, 'L');
    for (const char* folder : {"a", "b"}) {
        std::filesystem::create_directories(dir / folder);
        WriteFileBytes(dir / folder / (stem + ".ico"), MakeIconFile({MakeBmpPage(16, 16, 4)}));
    }
    const std::filesystem::path out = dir / "out";
    // Both folders hold a file of the same stem, so the second library needs a suffixed name.
    TVxiconResult extracted = Vxicon({"extract", "-r", "-f", "icl", "-o", out.string(), dir.Path().string()});
    EXPECT_EQ(extracted.Status, 1);
    // The text is cut as every failure's text is.
    EXPECT_EQ(extracted.Err, "vxicon: " + CutText((out / (stem + "_1.icl")).string() + ": File name too long") + "\n");
    // The first library is written before the run stops.
    EXPECT_TRUE(std::filesystem::exists(out / (stem + ".icl")));
}
