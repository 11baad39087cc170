/*
 * Tests reading icon groups from PE files through TQVIcl::LoadFromFile and CountPeIconGroups. A
 * suite-wide fixture builds three DLLs once: two from one resource script for i686 and x86_64, and
 * a third with a names table added. Tests also patch copies of the bytes to reach edge cases: an
 * upper-case resource section name, cut or foreign files, and a resource directory pointing back
 * at itself. Each load fills a TQVIconList, checked by page bytes, icon order and names.
 */
#include "library/QVIcl.h"
#include "common/Error.h"
#include "library/PeResourceReader.h"

#include "library/PeFixture.h"

#include <gtest/gtest.h>

namespace {
TBytes PageBytes(const TQVIcon& icon, int index)
{
    return TBytes(icon.ImageBits(index), icon.ImageBits(index) + icon.ImageSize(index));
}

struct TLoaded {
    bool ok = false;
    int count = 0;
    std::string error;
};

// Loads through a fresh TQVIcl and returns its result, the icon count it reports and its LastError
// text together.
TLoaded Load(const std::filesystem::path& path, TQVIconList& list)
{
    TQVIcl library;
    TLoaded loaded;
    loaded.ok = library.LoadFromFile(path, list, loaded.count);
    loaded.error = library.LastError;
    return loaded;
}

// Pages 1 ... 5 of distinct formats; image 2 also in a second language.
class PeResources : public ::testing::Test {
protected:
    // Runs once before the suite's tests; the DLL paths and page bytes are shared by every test
    // through the static members.
    static void SetUpTestSuite()
    {
        dir_ = new TTempDir;
        for (int id = 1; id <= 5; ++id) {
            // Pages 8, 16, 24, 32 and 40 pixels square, 4 bits except the 32-bit fifth, each with
            // its own seed so that every page's bytes differ.
            pages_.push_back(MakeBmpPage(8 * id, 8 * id, id == 5 ? 32 : 4, id));
            WriteFileBytes(*dir_ / ("image" + std::to_string(id) + ".bin"), pages_.back());
        }
        german_ = MakeBmpPage(16, 16, 8, 99);
        WriteFileBytes(*dir_ / "german.bin", german_);
        WriteFileBytes(*dir_ / "all.bin", MakeGroup({{pages_[0], 1}, {pages_[1], 2}, {pages_[2], 3}, {pages_[3], 4},
                                                     {pages_[4], 5}}));
        // Group 21 lists image 4, a missing image 77 and image 3 in that order; group 22 names
        // only the missing image 78.
        WriteFileBytes(*dir_ / "gap.bin", MakeGroup({{pages_[3], 4}, {pages_[0], 77}, {pages_[2], 3}}));
        WriteFileBytes(*dir_ / "none.bin", MakeGroup({{pages_[0], 78}}));
        WriteFileBytes(*dir_ / "main.bin", MakeGroup({{pages_[1], 2}}));
        WriteFileBytes(*dir_ / "names.bin", MakeNamesTable({"module", "icl", "Main", "All"}));
        // Image 2 in German (1031) sorts before English (1033): the first language is German.
        const std::string script = "LANGUAGE 9, 1\n"
                                   "1 3 \"image1.bin\"\n2 3 \"image2.bin\"\n3 3 \"image3.bin\"\n"
                                   "4 3 \"image4.bin\"\n5 3 \"image5.bin\"\n"
                                   "20 14 \"all.bin\"\n21 14 \"gap.bin\"\n22 14 \"none.bin\"\n"
                                   "MAINICON 14 \"main.bin\"\n"
                                   "LANGUAGE 7, 1\n2 3 \"german.bin\"\n";
        dll32_ = BuildDll(dir_->Path(), "icons32", script, "i686");
        dll64_ = BuildDll(dir_->Path(), "icons64", script, "x86_64");
        // The third DLL adds the names table as resource type 301 with ID 1.
        named_ = BuildDll(dir_->Path(), "named", script + "1 301 \"names.bin\"\n", "i686");
    }
    // The temporary folder is deleted once, after the suite's last test.
    static void TearDownTestSuite() { delete dir_; }

    static TTempDir* dir_;
    static std::vector<TBytes> pages_;
    static TBytes german_;
    static std::filesystem::path dll32_, dll64_, named_;
};
TTempDir* PeResources::dir_ = nullptr;
std::vector<TBytes> PeResources::pages_;
TBytes PeResources::german_;
std::filesystem::path PeResources::dll32_, PeResources::dll64_, PeResources::named_;
}

TEST_F(PeResources, GroupsOfThirtyTwoAndSixtyFourBitDllsInDirectoryOrder)
{
    for (const auto& dll : {dll32_, dll64_}) {
        TQVIconList list;
        TLoaded loaded = Load(dll, list);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(loaded.count, 3) << dll; // group 22 names only a missing image
        // Named groups first, then numbered ones in ascending order.
        const TQVIcon& main = *list.Items(0);
        ASSERT_EQ(main.ImageCount(), 1);
        // MAINICON names image 2, and the loader takes its first language, the German page.
        EXPECT_EQ(PageBytes(main, 0), german_);
        const TQVIcon& all = *list.Items(1);
        ASSERT_EQ(all.ImageCount(), 5);
        EXPECT_EQ(PageBytes(all, 0), pages_[0]);
        // Group 20's image 2 is also the German page rather than the English pages_[1].
        EXPECT_EQ(PageBytes(all, 1), german_);
        for (int i = 2; i < 5; ++i)
            EXPECT_EQ(PageBytes(all, i), pages_[std::size_t(i)]) << "image " << i + 1;
        const TQVIcon& gap = *list.Items(2);
        ASSERT_EQ(gap.ImageCount(), 2); // the entry naming image 77 is left out
        EXPECT_EQ(PageBytes(gap, 0), pages_[3]);
        EXPECT_EQ(PageBytes(gap, 1), pages_[2]);
        // Without a names table every icon gets the file's name and its position.
        std::string base = dll.stem().string();
        // Positions are one-based with three digits: main is first, gap third.
        EXPECT_EQ(main.Name(), base + " 001");
        EXPECT_EQ(gap.Name(), base + " 003");
    }
}

TEST_F(PeResources, EveryGroupOfTheDirectoryCounts)
{
    // As the shell counts them: group 22 too, though its one image is missing.
    for (const auto& dll : {dll32_, dll64_, named_})
        EXPECT_EQ(CountPeIconGroups(ReadFileBytes(dll)), 4) << dll;
    // A DLL built from an empty script has no resources, and counting its groups throws.
    EXPECT_THROW(CountPeIconGroups(ReadFileBytes(BuildDll(dir_->Path(), "bare", "", "i686"))), EVexilonError);
}

TEST_F(PeResources, NamesTableNamesIconsAfterTheIclEntry)
{
    TQVIconList list;
    ASSERT_TRUE(Load(named_, list).ok);
    // The table entries after icl name the loaded icons in order until they run out.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->Name(), "Main");
    EXPECT_EQ(list.Items(1)->Name(), "All");
    EXPECT_EQ(list.Items(2)->Name(), "named 003"); // the table ran out
}

TEST_F(PeResources, FallbackNamesCountFromThePositionInTheList)
{
    TQVIconList list;
    for (int i = 0; i < 4; ++i) {
        // Four icons already in the list put the loaded ones at positions 5 to 7, and their
        // fallback numbers follow those positions.
        list.Add(std::make_unique<TQVIcon>());
        list.Items(i)->SetName("existing");
    }
    ASSERT_TRUE(Load(dll32_, list).ok);
    EXPECT_EQ(list.Items(4)->Name(), "icons32 005");
    EXPECT_EQ(list.Items(6)->Name(), "icons32 007");
}

TEST_F(PeResources, SectionNameInCapitalsIsFound)
{
    TBytes dll = ReadFileBytes(dll32_);
    // Bytes 60 and 61 hold the PE header offset; the section table follows the 4-byte signature,
    // the 20-byte file header and the optional header whose size sits at offset 20, and each
    // 40-byte section header starts with its name.
    std::size_t pe = dll[60] | dll[61] << 8;
    std::size_t table = pe + 24 + (dll[pe + 20] | dll[pe + 21] << 8);
    std::size_t sections = dll[pe + 6] | dll[pe + 7] << 8;
    bool patched = false;
    for (std::size_t i = 0; i < sections; ++i) {
        char* name = reinterpret_cast<char*>(&dll[table + 40 * i]);
        // Only the first five bytes of the name are compared and replaced.
        if (std::string(name, 5) == ".rsrc") {
            std::copy_n(".RSRC", 5, name);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    WriteFileBytes(*dir_ / "capitals.dll", dll);
    TQVIconList list;
    TLoaded loaded = Load(*dir_ / "capitals.dll", list);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // The upper-case name still leads to the same three loadable groups.
    EXPECT_EQ(loaded.count, 3);
}

TEST_F(PeResources, FilesThatAreNoPeImageFailWithTheirReason)
{
    TBytes mzOnly(300, 0);
    // An MZ file whose PE offset at byte 60 points at zeros instead of a PE header.
    mzOnly[0] = 'M';
    mzOnly[1] = 'Z';
    mzOnly[60] = 64;
    TBytes shortPe = ReadFileBytes(dll32_);
    shortPe.resize((shortPe[60] | shortPe[61] << 8) + 200); // PE header cut short of 248 bytes
    WriteFileBytes(*dir_ / "text.dll", {'h', 'e', 'l', 'l', 'o', '\n'});
    WriteFileBytes(*dir_ / "mz.dll", mzOnly);
    WriteFileBytes(*dir_ / "short.dll", shortPe);
    std::filesystem::path noResources = BuildDll(dir_->Path(), "plain", "", "x86_64");
    // Each file with its exact error text: plain text is unrecognised, a bad or cut PE header is
    // not a Win32 executable, a DLL without resources says so, and a missing file adds the
    // system's reason.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {*dir_ / "text.dll", "Unrecognised file format"},
        {*dir_ / "mz.dll", "Not a Win32 executable file"},
        {*dir_ / "short.dll", "Not a Win32 executable file"},
        {noResources, "Resources of the PE file not found"},
        {*dir_ / "missing.dll", "Cannot open file \"" + (*dir_ / "missing.dll").string() + "\". No such file or directory"},
    };
    for (const auto& [path, error] : cases) {
        TQVIconList list;
        TLoaded loaded = Load(path, list);
        EXPECT_FALSE(loaded.ok) << path;
        EXPECT_EQ(loaded.error, error) << path;
    }
}

TEST_F(PeResources, ALoopInTheResourceTreeEnds)
{
    // Point the first entry of the root directory back at the root itself.
    TBytes dll = ReadFileBytes(dll32_);
    std::size_t pe = dll[60] | dll[61] << 8;
    std::size_t table = pe + 24 + (dll[pe + 20] | dll[pe + 21] << 8);
    std::size_t root = 0;
    for (std::size_t i = 0; i < std::size_t(dll[pe + 6]); ++i)
        if (std::string(reinterpret_cast<char*>(&dll[table + 40 * i]), 5) == ".rsrc")
            root = dll[table + 40 * i + 20] | dll[table + 40 * i + 21] << 8 | dll[table + 40 * i + 22] << 16;
    ASSERT_NE(root, 0u);
    // The first entry starts after the 16-byte directory header; its second 32-bit word becomes
    // 0x80000000, the subdirectory flag with offset 0, which is the root itself.
    for (std::size_t k = 0; k < 4; ++k)
        dll[root + 16 + 4 + k] = k == 3 ? 0x80 : 0;
    WriteFileBytes(*dir_ / "loop.dll", dll);
    TQVIconList list;
    TLoaded loaded = Load(*dir_ / "loop.dll", list);
    // The load has to end, and it is expected to succeed.
    EXPECT_TRUE(loaded.ok) << loaded.error;
}
