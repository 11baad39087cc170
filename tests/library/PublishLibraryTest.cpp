/*
 * Exercises the publish-library reader and writer and the LZW codec behind their payload.
 * Synthetic headers are built byte by byte with MakeHeader and fed to ReadHeaderFrom, whose thrown
 * EVexilonError text HeaderError captures. Payloads are made by the system compress tool, and
 * LzwEncode output is checked against outside decoders, so the codec is tested against a format it
 * does not define itself. The last test saves a package, reads its header, then streams it through
 * DecompressPublishLibrary and checks both the bytes written and the progress reports.
 */
#include "TestSupport.h"
#include "common/ByteWriter.h"
#include "common/Error.h"
#include "library/Lzw.h"
#include "library/PublishLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>

namespace {
// One entry as the header stores it: four strings, then two signed 32-bit sizes.
struct TEntry {
    std::string Category, Name, Collector, FileName;
    std::int32_t IconCount = 1;
    std::int32_t DataSize = 0;
};

// Writes only the raw characters, with no length prefix or terminator; the header carries each
// length separately, ahead of its string.
void PutString(TByteWriter& writer, const std::string& text)
{
    writer.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Layout: six 16-bit words (title length, version, collector length, description length, entry
// count, reserved), the three strings, then per entry four 16-bit lengths, IconCount, DataSize and
// the four strings. The defaults of 35 and 0 are the only version and reserved values the reader
// accepts, as RefusesWhatItCannotRead shows.
TBytes MakeHeader(const std::string& title, const std::string& collector, const std::string& description,
                  const std::vector<TEntry>& entries, std::uint16_t version = 35, std::uint16_t reserved = 0)
{
    TByteWriter writer;
    writer.U16(static_cast<std::uint16_t>(title.size()));
    writer.U16(version);
    writer.U16(static_cast<std::uint16_t>(collector.size()));
    writer.U16(static_cast<std::uint16_t>(description.size()));
    writer.U16(static_cast<std::uint16_t>(entries.size()));
    writer.U16(reserved);
    PutString(writer, title);
    PutString(writer, collector);
    PutString(writer, description);
    for (const auto& entry : entries) {
        // All four lengths come before the entry's strings, in the same order as the strings
        // written below.
        for (const auto* text : {&entry.Category, &entry.Name, &entry.Collector, &entry.FileName})
            writer.U16(static_cast<std::uint16_t>(text->size()));
        writer.I32(entry.IconCount);
        writer.I32(entry.DataSize);
        for (const auto* text : {&entry.Category, &entry.Name, &entry.Collector, &entry.FileName})
            PutString(writer, *text);
    }
    return writer.Take();
}

// Returns the message of an EVexilonError from ReadHeaderFrom, or an empty string when the header
// reads; any other exception type passes through.
std::string HeaderError(const TBytes& file)
{
    TPublishIconLibrary library;
    try {
        library.ReadHeaderFrom(file);
    } catch (const EVexilonError& error) {
        return error.what();
    }
    return {};
}

// Bytes that compress well but not perfectly, so the code width climbs, with a noisy
// middle third that makes compress clear its table.
TBytes LibraryContent(std::size_t size, unsigned seed)
{
    TBytes bytes(size);
    // The state is 32-bit, so each multiplication wraps; mixing in the seed gives each seed its
    // own sequence.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Noise covers indices strictly between size/3 and 2*size/3; for size 300 that is 101 to
        // 199.
        bool noise = i > size / 3 && i < size * 2 / 3;
        // Noise bytes take the top 8 bits of the state; the others pick one of the literal's 13
        // characters and may add 1, which keeps the alphabet small without being a single repeat.
        bytes[i] = static_cast<std::uint8_t>(noise ? state >> 24
                                                   : "ICONLIBRARY\0\xff"[(state >> 16) % 13] + ((state >> 28) & 1));
    }
    return bytes;
}

// Writes the content to a scratch directory, runs compress -c with the given -b width on it and
// reads the .Z output back.
TBytes Compressed(const TBytes& content, int bits)
{
    TTempDir dir;
    WriteFileBytes(dir / "payload", content);
    ShellOutput("compress -c -b " + std::to_string(bits) + " '" + (dir / "payload").string() + "' > '" +
                (dir / "payload.Z").string() + "'");
    return ReadFileBytes(dir / "payload.Z");
}
}

TEST(PublishLibraryTest, ReadsTheHeaderFieldsAndCountsEveryStringByte)
{
    std::vector<TEntry> entries = {{"\\Animals\\Cats", "Cats", "Ann", "cats.icl", 12, 300},
                                   {"", "Empty", "", "empty", 0, 0}};
    TBytes file = MakeHeader("", "Bob", "", entries);
    // 12 fixed header bytes and "Bob"; the first entry is 16 fixed bytes plus 13, 4, 3 and 8
    // string bytes; the second is 16 plus "Empty" and "empty". That totals 85.
    std::size_t expected = 12 + 3 + 16 + 13 + 4 + 3 + 8 + 16 + 5 + 5;
    ASSERT_EQ(file.size(), expected);
    file.push_back(0x1F); // the payload's first byte must not be read as a string

    TPublishIconLibrary library;
    // The returned size must still be 85 with the extra byte present, so the reader stops where
    // the header ends.
    EXPECT_EQ(library.ReadHeaderFrom(file), expected);
    EXPECT_EQ(library.Title, "");
    EXPECT_EQ(library.Collector, "Bob");
    EXPECT_EQ(library.Description, "");
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.Item(0).Category, "\\Animals\\Cats");
    EXPECT_EQ(library.Item(0).FileName, "cats.icl");
    EXPECT_EQ(library.Item(0).IconCount, 12);
    EXPECT_EQ(library.Item(0).DataSize, 300);
    EXPECT_EQ(library.Item(1).Name, "Empty");
    EXPECT_EQ(library.Item(1).Collector, "");
    EXPECT_EQ(library.Item(1).DataSize, 0);
    // The total sums DataSize over the entries: 300 + 0.
    EXPECT_EQ(library.DataSizeTotal(), 300);
}

TEST(PublishLibraryTest, AZeroByteEndsAStringButItsWholeLengthIsSkipped)
{
    // The title is 10 bytes with a zero after "Icons"; the name is 3 bytes with a zero after "N".
    TBytes file = MakeHeader(std::string("Icons\0junk", 10), "", "", {{"\\A", std::string("N\0x", 3), "", "f"}});
    TPublishIconLibrary library;
    // Returning the full size, and reading FileName "f" correctly, shows all 10 title bytes were
    // consumed even though the title stops at the zero.
    EXPECT_EQ(library.ReadHeaderFrom(file), file.size());
    EXPECT_EQ(library.Title, "Icons");
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(library.Item(0).Name, "N");
    EXPECT_EQ(library.Item(0).FileName, "f");
}

TEST(PublishLibraryTest, RefusesWhatItCannotRead)
{
    // Wrong version and a nonzero reserved word raise this same message.
    const std::string version = "This file is not Vexilon publish library or need high version support";
    TBytes truncated = MakeHeader("Title", "", "", {{"\\A", "N", "", "f"}});
    // Drops the last byte of the final string, so the header ends inside a string.
    truncated.pop_back();
    struct TCase {
        const char* Name;
        TBytes File;
        std::string Error;
    } cases[] = {
        {"version 34", MakeHeader("T", "", "", {}, 34), version},
        {"version 36", MakeHeader("T", "", "", {}, 36), version},
        {"reserved word", MakeHeader("T", "", "", {}, 35, 1), version},
        {"negative data size", MakeHeader("T", "", "", {{"", "N", "", "f", 1, -1}}),
         "The publish library has a negative size"},
        {"negative icon count", MakeHeader("T", "", "", {{"", "N", "", "f", -5, 1}}),
         "The publish library has a negative size"},
        {"sum past 32 bits", MakeHeader("T", "", "", {{"", "A", "", "a", 1, 0x7FFFFFFF}, {"", "B", "", "b", 1, 1}}),
         "The publish library sizes add up to more than it can hold"},
        {"truncated string", truncated, "The publish library header is incomplete"},
        {"short header", TBytes{0, 0, 35, 0}, "The publish library header is incomplete"},
    };
    // Each failure is labelled with its case name.
    for (const auto& c : cases)
        EXPECT_EQ(HeaderError(c.File), c.Error) << c.Name;
}

TEST(PublishLibraryTest, ReadHeaderNeedsAFileName)
{
    // A name of only spaces counts as unassigned; ReadHeader reports this through its result and
    // LastError rather than throwing.
    TPublishIconLibrary library("  ");
    std::size_t headerSize = 1;
    EXPECT_FALSE(library.ReadHeader(headerSize));
    EXPECT_EQ(library.LastError, "The file name not assigned");
}

TEST(PublishLibraryTest, PackagesMadeWithCompressReadBack)
{
    if (!HasProgram("compress"))
        GTEST_SKIP() << "compress is not installed";
    // Both libraries are decoded from one compress stream, so their DataSize values must sum to
    // the joined content's length; the zero-size entry adds nothing.
    TBytes first = LibraryContent(70000, 1), second = LibraryContent(250000, 2);
    TBytes content = first;
    content.insert(content.end(), second.begin(), second.end());
    for (int bits : {10, 12, 16}) { // 9 is left out: compress -b 9 writes streams it cannot read back itself
        TTempDir dir;
        TBytes file = MakeHeader("Pack", "Me", "Two libraries",
                                 {{"\\A", "One", "", "one.icl", 3, static_cast<std::int32_t>(first.size())},
                                  {"\\A", "Nothing", "", "none.icl", 0, 0},
                                  {"\\B", "Two", "", "two", 9, static_cast<std::int32_t>(second.size())}});
        std::size_t headerEnd = file.size();
        TBytes payload = Compressed(content, bits);
        // A compress stream starts with two magic bytes and a flags byte, so more than 3 bytes
        // means at least one code follows.
        ASSERT_GT(payload.size(), 3u);
        file.insert(file.end(), payload.begin(), payload.end());
        WriteFileBytes(dir / "pack.spl", file);

        TPublishIconLibrary library(dir / "pack.spl");
        std::size_t headerSize = 0;
        ASSERT_TRUE(library.ReadHeader(headerSize)) << library.LastError;
        // The size read from the file must equal where MakeHeader stopped writing.
        EXPECT_EQ(headerSize, headerEnd);
        ASSERT_EQ(library.Count(), 3);
        TBytes decoded = library.DecodePayload(file, headerSize);
        EXPECT_TRUE(decoded == content) << bits << " bits";
    }
}

TEST(PublishLibraryTest, ThePayloadMustDecodeToTheDeclaredSizes)
{
    if (!HasProgram("compress"))
        GTEST_SKIP() << "compress is not installed";
    TBytes content = LibraryContent(5000, 3);
    TBytes payload = Compressed(content, 16);
    // One byte short, one byte over and zero all differ from the 5000 bytes the stream decodes to.
    for (std::int32_t declared : {4999, 5001, 0}) {
        TBytes file = MakeHeader("T", "", "", {{"", "N", "", "f", 1, declared}});
        std::size_t headerSize = file.size();
        file.insert(file.end(), payload.begin(), payload.end());
        TPublishIconLibrary library;
        // The header itself is valid here; only DecodePayload's size check must fail.
        library.ReadHeaderFrom(file);
        EXPECT_THROW(library.DecodePayload(file, headerSize), EVexilonError) << declared;
    }
}

TEST(LzwTest, RefusesDamagedStreams)
{
    // 0x1F 0x9D is the compress magic; 0x90 sets block mode with a 16-bit maximum width, and the
    // first 9-bit code is 0x041.
    TBytes good = {0x1F, 0x9D, 0x90, 'A', 0x02, 0x00}; // codes 'A', 'A'+... within the table
    EXPECT_NO_THROW(LzwDecode(good, 100));
    struct TCase {
        const char* Name;
        TBytes Stream;
    } cases[] = {
        {"bad magic", {0x1F, 0x8B, 0x90, 0x41, 0x00}},
        {"width 17", {0x1F, 0x9D, 0x91, 0x41, 0x00}},
        {"width 8", {0x1F, 0x9D, 0x88, 0x41, 0x00}},
        {"first code not a byte", {0x1F, 0x9D, 0x90, 0x00, 0x01}},     // code 256
        {"code past the next entry", {0x1F, 0x9D, 0x90, 0x41, 0x10, 0x02}}, // 'A', then 264
        {"no flags", {0x1F, 0x9D}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(LzwDecode(c.Stream, 100), EVexilonError) << c.Name;
}

TEST(LzwTest, OutputNeverGrowsPastTheBound)
{
    if (!HasProgram("compress"))
        GTEST_SKIP() << "compress is not installed";
    // Each code here expands to a long run, so one code can overshoot a bound that is only checked
    // between codes.
    TBytes content(100000, 'x'); // a few codes stand for long strings
    TBytes stream = Compressed(content, 16);
    EXPECT_EQ(LzwDecode(stream, content.size()), content);
    // A bound one byte under the true size must throw instead of truncating.
    EXPECT_THROW(LzwDecode(stream, content.size() - 1), EVexilonError);
}

TEST(LzwTest, OurStreamsDecompressWithTheSystemsTools)
{
    // ncompress's own reader and gzip's, two readers that are not ours.
    std::vector<std::string> readers;
    // Only the readers found installed are used; gzip needs -d to decompress.
    for (const char* program : {"uncompress.real", "gzip"})
        if (HasProgram(program))
            readers.push_back(std::string(program) == "gzip" ? "gzip -dc" : "uncompress.real -c");
    if (readers.empty())
        GTEST_SKIP() << "no uncompress is installed";
    TBytes noisy = LibraryContent(400000, 5); // fills the 16-bit table, so the encoder clears it
    TBytes runs(200000, 'a');
    struct TCase {
        const char* Name;
        TBytes Data;
        unsigned Bits;
    } cases[] = {{"empty", {}, 16},          {"one byte", {'x'}, 16},  {"runs", runs, 16},
                 {"noisy 16", noisy, 16},    {"noisy 12", noisy, 12},  {"noisy 10", noisy, 10}};
    for (const auto& c : cases) {
        // Each case must round-trip through LzwDecode first, then through every outside reader.
        TBytes stream = LzwEncode(c.Data, c.Bits);
        EXPECT_EQ(LzwDecode(stream, c.Data.size()), c.Data) << c.Name;
        TTempDir dir;
        WriteFileBytes(dir / "data.Z", stream);
        for (const std::string& reader : readers) {
            ShellOutput(reader + " '" + (dir / "data.Z").string() + "' > '" + (dir / "data").string() + "'");
            EXPECT_TRUE(ReadFileBytes(dir / "data") == c.Data) << c.Name << " through " << reader;
        }
    }
    // 200000 identical bytes must shrink to under 2000, showing the encoder builds ever longer
    // strings.
    EXPECT_LT(LzwEncode(runs).size(), 2000u);
}

TEST(PublishLibraryTest, DecompressWritesTheHeaderAndThePayloadWithProgress)
{
    TBytes first = LibraryContent(30000, 7), second = LibraryContent(5000, 8);
    TTempDir dir;
    TPublishIconLibrary package(dir / "pack.spl");
    package.Title = "Pack";
    package.Add({"\\A", "One", "", "one.icl", 3}, first);
    package.Add({"\\A", "Two", "", "two.icl", 4}, second);
    ASSERT_TRUE(package.SaveToFile()) << package.LastError;

    TPublishIconLibrary library(dir / "pack.spl");
    std::size_t headerSize = 0;
    ASSERT_TRUE(library.ReadHeader(headerSize)) << library.LastError;
    ASSERT_EQ(library.DataSizeTotal(), 35000);
    TBytes expected = ReadFileBytes(dir / "pack.spl");
    // The expected output is the file's header bytes unchanged, followed by both libraries' raw
    // content.
    expected.resize(headerSize);
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());

    std::vector<std::pair<int, std::string>> reports;
    std::atomic<bool> stop{false};
    std::string error;
    std::ostringstream output;
    ASSERT_TRUE(DecompressPublishLibrary(dir / "pack.spl", headerSize, output, library.DataSizeTotal(),
                                         [&](int percent, const std::string& text) { reports.emplace_back(percent, text); },
                                         stop, error))
        << error;
    std::string written = output.str();
    EXPECT_TRUE(TBytes(written.begin(), written.end()) == expected);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), std::make_pair(0, std::string("Start decompress publish library...")));
    // Progress runs from 0 to 70: the second report is 1024 * 70 / 35000, which is 71680 / 35000
    // and truncates to 2.
    EXPECT_EQ(reports[1], std::make_pair(1024 * 70 / 35000, std::string("Decompressing publish library...")));
    EXPECT_EQ(reports.back(), std::make_pair(70, std::string("Decompress publish library finished")));
    // The percentages must never fall from one report to the next.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end(), [](auto& a, auto& b) { return a.first < b.first; }));

    // A stop request between two pieces ends the decoding.
    std::ostringstream stopped;
    int pieces = 0;
    EXPECT_FALSE(DecompressPublishLibrary(dir / "pack.spl", headerSize, stopped, library.DataSizeTotal(),
                                          [&](int, const std::string&) { stop = ++pieces == 3; }, stop, error));
    EXPECT_EQ(error, "Decompressing thread terminated");
    // Output must stay under the header plus 4 KB, far short of the 35000 content bytes.
    EXPECT_LT(stopped.str().size(), headerSize + 4 * 1024);
}
