/*
 * Checks TByteReader. Plain reads are little-endian and move the position, reads at an offset
 * leave it alone, and any read or seek out of range throws EVexilonError carrying the text given
 * to the constructor. FailureOf runs a callable and returns the error text, or "no failure".
 */
#include "common/ByteReader.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {
std::string FailureOf(auto&& read)
{
    try {
        read();
    } catch (const EVexilonError& error) {
        return error.what();
    }
    return "no failure";
}
}

TEST(ByteReader, ReadsLittleEndianAndMoves)
{
    std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF};
    TByteReader reader(bytes, "bad");
    // Bytes 01 02 read as 0x0201, and the next four as 0x06050403.
    EXPECT_EQ(reader.U16(), 0x0201);
    EXPECT_EQ(reader.U32(), 0x06050403u);
    EXPECT_EQ(reader.U8(), 0xFF);
    EXPECT_EQ(reader.Remaining(), 0u);
    // Bytes 3 to 6 are 04 05 06 FF, so the signed result is negative.
    EXPECT_EQ(reader.I32At(3), static_cast<std::int32_t>(0xFF060504u));
    EXPECT_EQ(reader.Position(), 7u); // reads at an offset do not move
}

TEST(ByteReader, EveryReadPastTheEndFailsWithTheFormatsText)
{
    std::vector<std::uint8_t> bytes(8, 0);
    TByteReader reader(bytes, "This file is not icon file.");
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(FailureOf([&] { reader.U32At(5); }), "This file is not icon file.");
    EXPECT_EQ(FailureOf([&] { reader.BytesAt(4, 5); }), "This file is not icon file.");
    // Huge offsets and lengths must fail rather than wrap around when added together.
    EXPECT_EQ(FailureOf([&] { reader.BytesAt(huge, 2); }), "This file is not icon file.");
    EXPECT_EQ(FailureOf([&] { reader.BytesAt(2, huge); }), "This file is not icon file.");
    EXPECT_EQ(FailureOf([&] { reader.Seek(9); }), "This file is not icon file.");
    reader.Seek(6);
    EXPECT_EQ(FailureOf([&] { reader.U32(); }), "This file is not icon file.");
    // A failed read leaves the position where it was, so the last two bytes can still be read.
    EXPECT_EQ(reader.Position(), 6u);
    EXPECT_EQ(reader.U16(), 0);
    // Zero bytes at offset 8, the very end, is in range; offset 9 is past it.
    EXPECT_TRUE(reader.Has(8, 0));
    EXPECT_FALSE(reader.Has(9, 0));
}
