/*
 * Tests TQVIcl, which saves icon lists as 32-bit libraries and loads both those and 16-bit ones,
 * plus the icon-group counters. BuildIclFile output is checked field by field at fixed offsets of
 * the PE headers and the .rsrc section. Save and load round trips check naming, dropping of
 * pageless icons and that a failed save leaves the old file. MakeNeFile assembles 16-bit libraries
 * whose resident-name tables supply icon names, and optional sample files check that real ones
 * load or fail with a message.
 */
#include "library/QVIcl.h"
#include "library/IconGroupCount.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Little-endian read; the top byte is widened before its shift so the result cannot overflow int.
std::uint32_t U32(const TBytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
unsigned U16(const TBytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Each page must be accepted, so a test with a malformed page fails at this point.
std::unique_ptr<TQVIcon> MakeIcon(const std::string& name, std::vector<TBytes> pages)
{
    auto icon = std::make_unique<TQVIcon>();
    for (const TBytes& page : pages)
        EXPECT_TRUE(icon->AddImage(page));
    icon->SetName(name);
    return icon;
}
}

TEST(QVIcl, WritesTheLibraryLayout)
{
    TQVIconList list;
    TBytes small = MakeBmpPage(16, 16, 4), large = MakeBmpPage(32, 32, 8);
    list.Add(MakeIcon("Globe", {small, large}));
    TBytes file = BuildIclFile(list, 739000);

    // One icon and two pages. The names block is a terminating zero plus "ICL" and "Globe", each
    // with a length byte.
    const std::uint32_t n = 1, p = 2, names = 1 + (1 + 3) + (1 + 5);
    // Directories and their entries, 24-byte language directories, 16-byte data entries, the
    // names, 14 bytes per page and 6 per icon of group data, then the images.
    const std::uint32_t size = 96 + 8 * (n + p) + 24 * (n + p + 1) + 16 * (n + p + 1) + names + 14 * p + 6 * n +
                               std::uint32_t(small.size() + large.size());
    // Rounds up to 16: 1000 would become 1008.
    const std::uint32_t aligned = (size + 15) / 16 * 16;
    ASSERT_EQ(file.size(), 352 + aligned);
    EXPECT_EQ(U16(file, 0), 0x5A4Du);
    EXPECT_EQ(U32(file, 64), 0x4550u);
    // BuildIclFile's second argument is stored verbatim at offset 72.
    EXPECT_EQ(U32(file, 72), 739000u);
    EXPECT_EQ(U32(file, 96), aligned);
    EXPECT_EQ(U32(file, 144), 352 + aligned);
    // The resource data directory points at the section, which starts right after the 352 header
    // bytes.
    EXPECT_EQ(U32(file, 184 + 16), 352u); // resource directory entry
    EXPECT_EQ(U32(file, 184 + 20), size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&file[312]), 5), ".rsrc");
    EXPECT_EQ(U32(file, 320), size);

    const std::size_t section = 352, languages = 96 + 8 * (n + p);
    // The root resource directory at the section start lists three integer ids.
    EXPECT_EQ(U16(file, section + 14), 3u);
    EXPECT_EQ(U32(file, section + 16 + 8), 14u);
    // Type 14 has the high bit set, marking a subdirectory 56 + 8 * p bytes into the section.
    EXPECT_EQ(U32(file, section + 16 + 12), 0x80000000u | (56 + 8 * p));
    // Pages 1 and 2 in the type-3 directory, each through its language directory.
    EXPECT_EQ(U32(file, section + 40 + 16), 1u);
    EXPECT_EQ(U32(file, section + 40 + 24), 2u);
    EXPECT_EQ(U32(file, section + 40 + 28), 0x80000000u | std::uint32_t(languages + 24));
    // The group is the third data entry: its data follows both pages.
    const std::size_t groupEntry = section + languages + 24 * (n + p + 1) + 16 * 2;
    const std::size_t group = U32(file, groupEntry);
    // 6 header bytes and one 14-byte entry per page.
    EXPECT_EQ(U32(file, groupEntry + 4), 6u + 14 * 2);
    EXPECT_EQ(U16(file, group + 4), 2u);
    EXPECT_EQ(file[group + 6 + 14 + 1], 32); // the page height, not the doubled header height
    EXPECT_EQ(U16(file, group + 6 + 12), 1u);
    EXPECT_EQ(U16(file, group + 6 + 14 + 12), 2u);
    // The first entry's bit count at +6 keeps the 4 bits of the 16-pixel page.
    EXPECT_EQ(U16(file, group + 6 + 6), 4u);
    const std::size_t namesAt = group + 6 + 28;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&file[namesAt]), 11), std::string("\003ICL\005Globe", 10) + '\0');
}

// Uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop on a failed save or load.
static void SaveAndReadBack(const std::filesystem::path& file, const TQVIconList& list, TQVIconList& back)
{
    TQVIcl library;
    ASSERT_TRUE(library.SaveToFile(file, list)) << library.LastError;
    int count = 0;
    ASSERT_TRUE(library.LoadFromFile(file, back, count)) << library.LastError;
    EXPECT_EQ(count, back.Count());
}

TEST(QVIcl, ReadsBackWhatItWrites)
{
    TTempDir dir;
    TQVIconList list;
    list.Add(MakeIcon("Globe", {MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)}));
    list.Add(MakeIcon("  ", {MakeBmpPage(48, 48, 32), MakePngPage(256, 256)}));
    list.Add(MakeIcon(" Padded name ", {MakeBmpPage(24, 24, 1)}));
    TQVIconList back;
    ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(dir / "lib.icl", list, back));
    ASSERT_EQ(back.Count(), 3);
    // A blank name becomes "Icon" plus its 1-based position, and other names lose their outer
    // spaces.
    const char* names[] = {"Globe", "Icon 2", "Padded name"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(back.Items(i)->SameImages(*list.Items(i))) << i;
        EXPECT_EQ(back.Items(i)->Name(), names[i]);
    }
    TBytes file = ReadFileBytes(dir / "lib.icl");
    // The saved file length is a multiple of 16, matching the aligned section.
    EXPECT_EQ(file.size() % 16, 0u);
}

TEST(QVIcl, IconsWithoutPagesAreNotWritten)
{
    TTempDir dir;
    TQVIconList list;
    list.Add(MakeIcon("First", {MakeBmpPage(16, 16, 4)}));
    list.Add(MakeIcon("Empty", {}));
    list.Add(MakeIcon("Second", {MakeBmpPage(32, 32, 8), MakeBmpPage(16, 16, 8)}));
    list.Add(MakeIcon("", {}));
    list.Add(MakeIcon("", {MakeBmpPage(24, 24, 4)}));
    TQVIconList back;
    ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(dir / "lib.icl", list, back));
    ASSERT_EQ(back.Count(), 3);
    // Pageless icons are dropped, but a default name still counts the original position: the fifth
    // icon becomes "Icon 5".
    const std::pair<int, const char*> kept[] = {{0, "First"}, {2, "Second"}, {4, "Icon 5"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Items(i)->Name(), kept[i].second);
        EXPECT_TRUE(back.Items(i)->SameImages(*list.Items(kept[i].first))) << kept[i].second;
    }
}

TEST(QVIcl, AnEmptyListWritesAValidEmptyLibrary)
{
    TTempDir dir;
    TQVIconList empty;
    TQVIcl library;
    ASSERT_TRUE(library.SaveToFile(dir / "empty.icl", empty));
    TQVIconList back;
    // Starting at -1 shows LoadFromFile sets the count even for an empty library.
    int count = -1;
    EXPECT_TRUE(library.LoadFromFile(dir / "empty.icl", back, count)) << library.LastError;
    EXPECT_EQ(count, 0);
}

TEST(QVIcl, AFailedSaveLeavesTheOldLibraryUntouched)
{
    TTempDir dir;
    TQVIconList small, large;
    small.Add(MakeIcon("old", {MakeBmpPage(16, 16, 4)}));
    for (int i = 0; i < 40; ++i)
        large.Add(MakeIcon("new", {MakeBmpPage(64, 64, 32, i)}));
    TQVIcl library;
    ASSERT_TRUE(library.SaveToFile(dir / "lib.icl", small));
    TBytes before = ReadFileBytes(dir / "lib.icl");

    // A child process that may write no file above 4 KB tries to save the large list.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes an oversized write fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        TQVIcl writer;
        bool saved = writer.SaveToFile(dir / "lib.icl", large);
        // _exit skips the test framework's exit handlers in the child; the exit status carries the
        // result.
        _exit(!saved && writer.LastError.find("Cannot create file") == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail as expected";
    EXPECT_EQ(ReadFileBytes(dir / "lib.icl"), before);
    // Only lib.icl may remain, so a partial file must not be left next to it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), "lib.icl") << "a temporary file was left behind";
}

// An icon group of a 16-bit library: named by a string, or numbered when Name is empty.
struct TNeGroup {
    std::string Name;
    std::vector<TBytes> Pages;
};

// A 16-bit library laid out as real ones are: an MZ stub, the NE header at 64, the
// resource table (16-byte alignment; the icon images, then the groups, then the
// names of named resources) and the resident-name table, every name of it followed by
// its 2-byte ordinal (0 for the module name), then the resources' data.
TBytes MakeNeFile(const std::vector<TNeGroup>& groups, const std::vector<std::string>& residentNames)
{
    // A 64-byte MZ stub whose offset 60 holds 64, the NE header's position.
    TBytes file(64, 0);
    file[0] = 'M';
    file[1] = 'Z';
    file[60] = 64;
    // Offsets 36 and 38 hold the resource table and resident-name table positions, counted from
    // the NE header.
    TBytes header(64, 0);
    header[0] = 'N';
    header[1] = 'E';
    const std::size_t tableAt = 64; // from the NE header
    header[36] = std::uint8_t(tableAt);
    // 640 assumes both tables fit in the 512 bytes after the header, which EXPECT_LE checks
    // further down.
    const std::size_t dataStart = 64 + 64 + 512; // past the header and both tables
    TBytes table{4, 0};                          // alignment shift: 16-byte units
    TBytes data, resourceNames;
    // With an alignment shift of 4, offsets are stored in 16-byte units: a block padded to file
    // offset 672 is recorded as 42.
    auto place = [&](const TBytes& bytes) {
        while ((dataStart + data.size()) % 16)
            data.push_back(0);
        std::size_t at = dataStart + data.size();
        data.insert(data.end(), bytes.begin(), bytes.end());
        return std::uint16_t(at / 16);
    };
    auto add = [](TBytes& to, unsigned value) { to.insert(to.end(), {std::uint8_t(value), std::uint8_t(value >> 8)}); };
    // An 8-byte type record: id, count and 4 reserved bytes.
    auto typeRecord = [&](unsigned type, std::size_t count) {
        add(table, type);
        add(table, unsigned(count));
        table.insert(table.end(), 4, 0);
    };
    // A 12-byte resource record: offset, length, flags, id and 4 reserved bytes.
    auto record = [&](std::uint16_t offset, unsigned id) {
        add(table, offset);
        add(table, 0);      // length, not read
        add(table, 0x1C30); // flags: moveable, pure, discardable
        add(table, id);
        table.insert(table.end(), 4, 0);
    };
    std::vector<std::uint16_t> pageOffsets, groupOffsets;
    unsigned pageId = 0;
    for (const TNeGroup& group : groups) {
        // Group directory header: reserved 0, type 1, then the page count.
        TBytes directory{0, 0, 1, 0};
        add(directory, unsigned(group.Pages.size()));
        for (const TBytes& page : group.Pages) {
            pageOffsets.push_back(place(page));
            std::uint32_t size = std::uint32_t(page.size());
            // A 14-byte entry: zero width, height, colours and reserved byte, 1 plane, 4 bits,
            // then a 32-bit size whose top byte is zero.
            directory.insert(directory.end(), {0, 0, 0, 0, 1, 0, 4, 0, std::uint8_t(size), std::uint8_t(size >> 8),
                                               std::uint8_t(size >> 16), 0});
            // Page ids run from 1 across all groups, matching the 0x8000 + i + 1 ids of the icon
            // records because pages are placed in the same order.
            add(directory, ++pageId);
        }
        groupOffsets.push_back(place(directory));
    }
    // The high bit marks an integer type id: 3 for icons, 14 for groups.
    typeRecord(0x8003, pageOffsets.size());
    for (std::size_t i = 0; i < pageOffsets.size(); ++i)
        record(pageOffsets[i], unsigned(0x8000 + i + 1));
    typeRecord(0x800E, groups.size());
    // The table offset where names start: shift word, type record, 12 bytes per page, type record,
    // 12 per group and the zero word that ends the types. For 3 pages and 2 groups that is 80.
    std::size_t namesAt = 2 + 8 + 12 * pageOffsets.size() + 8 + 12 * groups.size() + 2;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& name = groups[i].Name;
        // A named group's id has no high bit and is the table offset of its length-prefixed name.
        record(groupOffsets[i], name.empty() ? unsigned(0x8000 + i + 1) : unsigned(namesAt + resourceNames.size()));
        if (!name.empty()) {
            resourceNames.push_back(std::uint8_t(name.size()));
            resourceNames.insert(resourceNames.end(), name.begin(), name.end());
        }
    }
    add(table, 0);
    table.insert(table.end(), resourceNames.begin(), resourceNames.end());
    // A zero length byte ends the resource names.
    table.push_back(0);
    header[38] = std::uint8_t(tableAt + table.size());
    unsigned ordinal = 0;
    for (const std::string& name : residentNames) {
        table.push_back(std::uint8_t(name.size()));
        table.insert(table.end(), name.begin(), name.end());
        // The first resident name is the module name and gets ordinal 0; the others count up from
        // 1.
        add(table, ordinal++);
    }
    table.push_back(0);
    EXPECT_LE(table.size(), 512u);
    table.resize(512, 0);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST(QVIcl, ReadsSixteenBitLibraries)
{
    TTempDir dir;
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 4), MakeBmpPage(48, 48, 8)};
    std::vector<TNeGroup> groups{{"", {pages[0], pages[1]}}, {"", {pages[2]}}};
    // The module name decides whether resident names name the groups, ignoring case; names that
    // are missing fall back to the file stem and a 3-digit position, so "old 002".
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"ICL", "Old icon", "Older icon"}, {"Old icon", "Older icon"}},
        {{"icl", "Old icon"}, {"Old icon", "old 002"}},
        {{"OTHER", "Old icon", "Older icon"}, {"old 001", "old 002"}}, // a module name other than ICL names nothing
    };
    for (const auto& [residentNames, expectedNames] : cases) {
        WriteFileBytes(dir / "old.icl", MakeNeFile(groups, residentNames));
        TQVIconList list;
        TQVIcl library;
        int count = 0;
        ASSERT_TRUE(library.LoadFromFile(dir / "old.icl", list, count)) << library.LastError;
        ASSERT_EQ(count, 2);
        EXPECT_EQ(IconNames(list), expectedNames);
        std::vector<TBytes> read;
        for (int i = 0; i < 2; ++i)
            for (int page = 0; page < list.Items(i)->ImageCount(); ++page)
                read.emplace_back(list.Items(i)->ImageBits(page),
                                  list.Items(i)->ImageBits(page) + list.Items(i)->ImageSize(page));
        // Page bytes must come back unchanged and in order.
        EXPECT_EQ(read, pages);
        EXPECT_EQ(list.Items(0)->ImageCount(), 2);
    }
}

TEST(QVIcl, RealSixteenBitFilesReadOrFailCleanly)
{
    std::filesystem::path corpus = CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no shared sample files";
    TQVIconList list;
    TQVIcl library;
    int count = 0;
    // The first icon of this sample is named from its stem, "anim8 001".
    ASSERT_TRUE(library.LoadFromFile(corpus / "ne" / "anim8.exe", list, count)) << library.LastError;
    ASSERT_GE(count, 1);
    EXPECT_GE(list.Items(0)->ImageCount(), 1);
    EXPECT_EQ(list.Items(0)->Name(), "anim8 001");
    for (const auto& entry : std::filesystem::directory_iterator(corpus / "ne")) {
        TQVIconList damaged;
        // Every other sample may fail to load, but only with a message.
        if (!library.LoadFromFile(entry.path(), damaged, count)) {
            EXPECT_FALSE(library.LastError.empty()) << entry.path();
        }
    }
}

TEST(QVIcl, IconGroupsAreCountedFromTheResourceDirectory)
{
    TQVIconList three;
    for (int i = 0; i < 3; ++i)
        three.Add(MakeIcon("Icon " + std::to_string(i), {MakeBmpPage(16, 16, 4, i)}));
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)};
    // Non-library input, an icon file or a bare MZ stub, gives -1 from CountIconGroups.
    const std::pair<TBytes, int> cases[] = {
        {BuildIclFile(three, 739000), 3},
        {MakeNeFile({{"", {pages[0], pages[1]}}, {"", {pages[1]}}}, {"ICL"}), 2},
        {MakeIconFile({pages[0]}), -1},
        {{'M', 'Z'}, -1},
    };
    TTempDir dir;
    for (const auto& [bytes, count] : cases) {
        EXPECT_EQ(CountIconGroups(bytes), count);
        WriteFileBytes(dir / "file", bytes);
        // The file counter turns -1 into 0, and a missing file also gives 0.
        EXPECT_EQ(CountFileIconGroups(dir / "file"), std::max(count, 0));
    }
    EXPECT_EQ(CountFileIconGroups(dir / "missing"), 0);
    std::filesystem::path corpus = CorpusDir();
    if (corpus.empty())
        return;
    // A real 16-bit program: as many groups as the reader finds icons.
    TQVIconList list;
    TQVIcl library;
    int count = 0;
    ASSERT_TRUE(library.LoadFromFile(corpus / "ne" / "anim8.exe", list, count));
    // The counter must agree with the number of icons LoadFromFile found.
    EXPECT_EQ(CountFileIconGroups(corpus / "ne" / "anim8.exe"), count);
    for (const auto& entry : std::filesystem::directory_iterator(corpus / "ne"))
        EXPECT_GE(CountFileIconGroups(entry.path()), 0) << entry.path();
}
