/*
 * Tests of TQVIlb's reading of icon library files. Each test builds file bytes in memory with
 * MakeIlb and MakeBmpPage. Load writes them to a temporary file, reads them back through
 * LoadFromFile into a fresh TQVIconList, and gathers the result, error text, icon names and
 * modified flags. Headers of either accepted version load, while malformed headers all give one
 * error message.
 */
#include "library/QVIlb.h"

#include "library/IlbFixture.h"

#include <gtest/gtest.h>

namespace {
struct TLoaded {
    bool ok;
    int count;
    std::string error;
    std::vector<std::string> names;
    bool anyModified = false;
};

// Each call uses its own temporary directory, list and reader, so nothing carries between loads;
// names keep the list's order.
TLoaded Load(const TBytes& bytes)
{
    TTempDir dir;
    WriteFileBytes(dir / "lib.ilb", bytes);
    TQVIconList list;
    TQVIlb library;
    TLoaded loaded{};
    loaded.ok = library.LoadFromFile(dir / "lib.ilb", list, loaded.count);
    loaded.error = library.LastError;
    for (int i = 0; i < list.Count(); ++i) {
        loaded.names.push_back(list.Items(i)->Name());
        // Set when any icon comes back flagged as modified; a library just read is expected to
        // have none.
        loaded.anyModified = loaded.anyModified || list.Items(i)->Modified;
    }
    return loaded;
}
}

TEST(QVIlb, ReadsVersionOneAndTwo)
{
    std::vector<TIlbRecord> records{{{MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)}, "Globe"}, {{MakeBmpPage(32, 32, 4)}, "Disk"}};
    for (unsigned version : {1u, 2u}) {
        TLoaded loaded = Load(MakeIlb(version, records, {3, 0, 99, 1, 2}));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(loaded.count, 2);
        EXPECT_EQ(loaded.names, (std::vector<std::string>{"Globe", "Disk"})) << "version " << version;
        EXPECT_FALSE(loaded.anyModified);
    }
}

TEST(QVIlb, BadHeadersAreRefused)
{
    const TBytes cases[] = {
        MakeIlb(1, {}, {}, "qvsoft_tilecraft_library"),
        MakeIlb(3, {}),
        MakeIlb(1, {}, {0, 100, 0, 0, 0}),
        TBytes(20, 0),
    };
    for (const TBytes& bytes : cases) {
        TLoaded loaded = Load(bytes);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error, "The file is not icon library");
    }
    // A header built valid except for one nonzero byte at offset 28 must still be refused.
    TBytes reserved = MakeIlb(1, {});
    reserved[28] = 1;
    EXPECT_EQ(Load(reserved).error, "The file is not icon library");
}

TEST(QVIlb, EmptyLibrariesAndBadRecords)
{
    TLoaded empty = Load(MakeIlb(1, {}));
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.count, 0);

    // A record announcing 31 pages is skipped; the stream goes on after its count.
    TBytes file = MakeIlb(1, {});
    TBytes good = MakeIlb(1, {{{MakeBmpPage(16, 16, 4)}, "Kept"}});
    file.insert(file.end(), {31, 0});
    // Appends the bytes of good past its first 42 after the count of 31, and puts 2 at offset 40;
    // the loaded list then holds only Kept.
    file.insert(file.end(), good.begin() + 42, good.end());
    file[40] = 2;
    TLoaded loaded = Load(file);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.names, (std::vector<std::string>{"Kept"}));

    // A file that ends inside its last record keeps the records before it.
    TBytes cut = MakeIlb(1, {{{MakeBmpPage(16, 16, 4)}, "First"}, {{MakeBmpPage(16, 16, 4)}, "Second"}});
    // Dropping the last three bytes cuts into the second record only.
    cut.resize(cut.size() - 3);
    TLoaded partial = Load(cut);
    EXPECT_TRUE(partial.ok);
    EXPECT_EQ(partial.names, (std::vector<std::string>{"First"}));
}
