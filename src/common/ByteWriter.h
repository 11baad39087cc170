/*
 * Builds binary files by appending values to one growing byte vector: little-endian by default,
 * big-endian through the BE methods. Data shows the vector, and Take hands it over.
 */
#pragma once
// The one writer for binary files: little-endian values appended to a byte buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class TByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value)
    {
        // Low byte first: 0x1234 is written as 0x34, 0x12.
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        // Built from two U16 calls, so 0x11223344 becomes 44 33 22 11.
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void U16BE(std::uint16_t value)
    {
        U8(static_cast<std::uint8_t>(value >> 8));
        U8(static_cast<std::uint8_t>(value));
    }
    void U32BE(std::uint32_t value)
    {
        // High half first, so 0x11223344 becomes 11 22 33 44.
        U16BE(static_cast<std::uint16_t>(value >> 16));
        U16BE(static_cast<std::uint16_t>(value));
    }
    void Bytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void Reserve(std::size_t count) { bytes_.reserve(count); }

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Data() const { return bytes_; }
    // The buffer is moved out, and the writer is left holding a moved-from vector.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};
