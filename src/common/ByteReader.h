#pragma once
// The one reader for binary files: little-endian values out of a byte span, every
// access checked against the bytes that are there. A read past the end throws
// EVexilonError with the failure text the reader was made with, so each format
// reports its own text for a damaged file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TByteReader {
public:
    TByteReader(std::span<const std::uint8_t> bytes, std::string failureText);

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }

    void Seek(std::size_t position);
    void Skip(std::size_t count);

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // Big-endian values, for formats from other platforms.
    std::uint16_t U16BE();
    std::uint32_t U32BE();
    std::span<const std::uint8_t> Bytes(std::size_t count);

    // Reads at an absolute offset; the position does not move.
    std::uint8_t U8At(std::size_t offset) const;
    std::uint16_t U16At(std::size_t offset) const;
    std::uint32_t U32At(std::size_t offset) const;
    std::int32_t I32At(std::size_t offset) const { return static_cast<std::int32_t>(U32At(offset)); }
    std::span<const std::uint8_t> BytesAt(std::size_t offset, std::size_t count) const;

    // True when count bytes stand at offset; never throws.
    bool Has(std::size_t offset, std::size_t count) const;

    [[noreturn]] void Fail() const;

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string failureText_;
};
