#pragma once
// LZW for payloads in the format of the Unix `compress -c`: magic 1F 9D, a flags
// byte (maximum code width 9 to 16, block-mode bit), then codes of 9 bits upward,
// packed from the lowest bit, in groups of eight codes per width.
#include "platform/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Decodes one complete stream piece by piece, so a caller can report progress and
// stop between pieces. Throws EVexilonError for a damaged stream and for one that
// would decode to more than maxOutput bytes; never holds more than one string of
// the table beyond the caller's buffer.
class TLzwDecoder {
public:
    TLzwDecoder(std::span<const std::uint8_t> stream, std::size_t maxOutput);
    ~TLzwDecoder();
    // Fills the buffer as far as the stream goes; 0 once it has ended.
    std::size_t Read(std::span<std::uint8_t> buffer);
    std::size_t Produced() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// The whole stream at once.
std::vector<std::uint8_t> LzwDecode(std::span<const std::uint8_t> stream, std::size_t maxOutput);

// Writes the stream `compress -b maxBits` (10 to 16) would write and `uncompress` reads back:
// block mode, the table cleared once it is full and the ratio starts to fall.
std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> data, unsigned maxBits = 16);

// The six operations the publish library decoding relies on. Decoding runs on
// demand inside LzwReadData, so the caller's thread does the work and a stop takes
// effect between two pieces.
class TLzw {
public:
    // Ready to decode; the program's path is not needed here.
    bool LzwInitialize(const std::filesystem::path& programFile);
    // Starts decoding the stream that begins at offset in the file; the decoded bytes
    // may not exceed maxOutput.
    bool LzwDecompressFilePos(const std::filesystem::path& file, std::size_t offset, std::size_t maxOutput);
    // Decoded bytes placed in the buffer; 0 when none come (the end, or a failure
    // kept in LastError).
    std::size_t LzwReadData(std::span<std::uint8_t> buffer);
    bool LzwIsDecompressing() const { return decoder_ != nullptr; }
    void LzwEndDecompress();
    void LzwClose();

    std::string LastError;

private:
    bool ready_ = false;
    std::unique_ptr<TMappedFile> file_;
    std::unique_ptr<TLzwDecoder> decoder_;
};
