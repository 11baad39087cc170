/*
 * Implements TByteReader's checked reads. Every read goes through BytesAt, whose Has check throws
 * the reader's failure text when the bytes are not there. The reads that move the position call
 * the offset reads at the current position and advance it only after the read has succeeded.
 */
#include "common/ByteReader.h"

#include "common/Error.h"

#include <utility>

TByteReader::TByteReader(std::span<const std::uint8_t> bytes, std::string failureText)
    : bytes_(bytes), failureText_(std::move(failureText))
{
}

bool TByteReader::Has(std::size_t offset, std::size_t count) const
{
    // Written as a subtraction so that offset plus count cannot wrap: with 10 bytes, offset 8 and
    // count 3 fails because 3 > 10 - 8.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
}

void TByteReader::Fail() const { throw EVexilonError(failureText_); }

void TByteReader::Seek(std::size_t position)
{
    // Seeking to exactly the end is allowed; any later read of one or more bytes then fails.
    if (position > bytes_.size())
        Fail();
    position_ = position;
}

void TByteReader::Skip(std::size_t count)
{
    if (!Has(position_, count))
        Fail();
    position_ += count;
}

std::span<const std::uint8_t> TByteReader::BytesAt(std::size_t offset, std::size_t count) const
{
    if (!Has(offset, count))
        Fail();
    return bytes_.subspan(offset, count);
}

std::uint8_t TByteReader::U8At(std::size_t offset) const { return BytesAt(offset, 1)[0]; }

std::uint16_t TByteReader::U16At(std::size_t offset) const
{
    auto b = BytesAt(offset, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TByteReader::U32At(std::size_t offset) const
{
    auto b = BytesAt(offset, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::span<const std::uint8_t> TByteReader::Bytes(std::size_t count)
{
    auto span = BytesAt(position_, count);
    position_ += count;
    return span;
}

std::uint8_t TByteReader::U8() { return Bytes(1)[0]; }

std::uint16_t TByteReader::U16()
{
    auto value = U16At(position_);
    position_ += 2;
    return value;
}

std::uint32_t TByteReader::U32()
{
    auto value = U32At(position_);
    position_ += 4;
    return value;
}

std::uint16_t TByteReader::U16BE()
{
    auto b = Bytes(2);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t TByteReader::U32BE()
{
    // The high half is read in its own statement because the two operands of | may be evaluated in
    // either order.
    std::uint32_t high = U16BE();
    return (high << 16) | U16BE();
}
