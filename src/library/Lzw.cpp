/*
 * Implements LZW in the compress stream format. TCodeReader and TCodeWriter move codes of a given
 * width, lowest bit first, and both count the codes at the current width so that EndGroup can skip
 * or pad to a whole group of eight. TLzwDecoder keeps its state in TState and decodes one table
 * string at a time into text, which Read drains into the caller's buffer. LzwEncode tracks the
 * decoder's table growth so both sides switch widths at the same code. TLzw maps a file and drives
 * a decoder, keeping failures in LastError.
 */
#include "library/Lzw.h"

#include "common/ByteReader.h"
#include "common/Error.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {
constexpr char kDamaged[] = "The compressed data is damaged";
constexpr std::uint8_t kMagic[2] = {0x1F, 0x9D};
constexpr std::uint8_t kBlockMode = 0x80;
constexpr std::uint8_t kWidthMask = 0x1F;
constexpr unsigned kFirstWidth = 9;
constexpr unsigned kMaxWidth = 16;
constexpr unsigned kClear = 256;
constexpr unsigned kFirstFree = 257;

// Codes packed from the lowest bit up, read through the checked reader.
class TCodeReader {
public:
    // bitCount_ is the number of bits left in the reader from its current position. start_ records
    // that position and must stay declared after reader_, which it reads.
    explicit TCodeReader(TByteReader& reader) : reader_(reader), bitCount_(reader.Remaining() * 8) {}

    // False at the end: a tail shorter than one code is padding.
    bool Next(unsigned width, unsigned& code)
    {
        if (bitCount_ - bitPosition_ < width)
            return false;
        // A code of up to 16 bits that starts at bit 7 of a byte spans at most 23 bits, so three
        // bytes always hold it; bytes past the end count as zero. At position 9 with width 9, the
        // code is read from byte 1, shifted right by 1.
        std::size_t byte = start_ + bitPosition_ / 8;
        std::uint32_t window = 0;
        for (std::size_t i = 0; i < 3 && reader_.Has(byte + i, 1); ++i)
            window |= static_cast<std::uint32_t>(reader_.U8At(byte + i)) << (8 * i);
        code = (window >> (bitPosition_ % 8)) & ((1u << width) - 1);
        bitPosition_ += width;
        ++codesAtWidth_;
        return true;
    }

    // compress writes codes in groups of eight; a width change or a clear drops the
    // rest of the group.
    void EndGroup(unsigned width)
    {
        // Thirteen codes read at one width leave 3 to finish the group, so 27 bits are skipped at
        // width 9. The skip stops at the end of the data.
        std::size_t left = (8 - codesAtWidth_ % 8) % 8;
        bitPosition_ = std::min(bitCount_, bitPosition_ + left * width);
        codesAtWidth_ = 0;
    }

private:
    TByteReader& reader_;
    std::size_t start_ = reader_.Position();
    std::size_t bitCount_;
    std::size_t bitPosition_ = 0;
    std::size_t codesAtWidth_ = 0;
};

// The writing side of TCodeReader: the same groups, padded with zero bits.
class TCodeWriter {
public:
    explicit TCodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Put(unsigned code, unsigned width)
    {
        // bits_ holds at most 7 pending bits plus one code of up to 16 bits, far below 64.
        bits_ |= static_cast<std::uint64_t>(code) << bitCount_;
        bitCount_ += width;
        while (bitCount_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
        ++codesAtWidth_;
    }
    void EndGroup(unsigned width)
    {
        // Padding goes through Put so that the zero codes are packed at the same width.
        for (std::size_t left = (8 - codesAtWidth_ % 8) % 8; left > 0; --left)
            Put(0, width);
        codesAtWidth_ = 0;
    }
    void Flush()
    {
        // The last partial byte is written with its unused high bits zero.
        if (bitCount_ > 0)
            out_.push_back(static_cast<std::uint8_t>(bits_));
        bits_ = 0;
        bitCount_ = 0;
    }
    std::size_t BitsWritten() const { return out_.size() * 8 + bitCount_; }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t bits_ = 0;
    unsigned bitCount_ = 0;
    std::size_t codesAtWidth_ = 0;
};
}

struct TLzwDecoder::TState {
    TState(std::span<const std::uint8_t> stream, std::size_t maxOutput)
        : reader(stream, kDamaged), maxOutput(maxOutput)
    {
        if (reader.U8() != kMagic[0] || reader.U8() != kMagic[1])
            Fail(kDamaged);
        std::uint8_t flags = reader.U8();
        maxWidth = flags & kWidthMask;
        blockMode = (flags & kBlockMode) != 0;
        if (maxWidth < kFirstWidth || maxWidth > kMaxWidth)
            Fail(kDamaged);
        tableSize = 1u << maxWidth;
        // In block mode code 256 is reserved for clearing, so new entries start at 257.
        next = blockMode ? kFirstFree : 256;
        prefix.resize(tableSize);
        suffix.resize(tableSize);
        for (unsigned i = 0; i < 256; ++i)
            suffix[i] = static_cast<std::uint8_t>(i);
        text.reserve(tableSize);
        // The code reader is made only after the three header bytes are consumed, so it starts at
        // the first code.
        codes.emplace(reader);
    }

    // The next string into text; false at the end of the stream.
    bool DecodeNext()
    {
        unsigned code = 0;
        while (true) {
            // The width grows once the next entry no longer fits: at width 9, when next reaches
            // 512, the group is finished and codes become 10 bits. The encoder's put makes the
            // same test.
            if (next > (1u << width) - 1 && width < maxWidth) {
                codes->EndGroup(width);
                ++width;
            }
            if (!codes->Next(width, code))
                return false;
            // Only the first code of the stream takes this path, since previous is never reset.
            // That code must be a literal, and it adds no entry.
            if (previous < 0) {
                if (code >= 256)
                    Fail(kDamaged);
                first = static_cast<std::uint8_t>(code);
                previous = static_cast<int>(code);
                SetText({&first, 1}, false);
                return true;
            }
            if (!blockMode || code != kClear)
                break;
            codes->EndGroup(width);
            width = kFirstWidth;
            // The code after a clear adds no usable entry: it lands on the clear code.
            next = 256;
        }
        text.clear();
        unsigned walk = code;
        // A code equal to next is the entry still being built: the previous string followed by its
        // own first byte. After "ab", a code equal to next decodes to "aba".
        if (code >= next) {
            if (code > next)
                Fail(kDamaged);
            text.push_back(first);
            walk = static_cast<unsigned>(previous);
        }
        // The chain is followed from the last byte back to a literal, so the bytes are collected
        // in reverse and flipped afterwards.
        while (walk >= 256) {
            text.push_back(suffix[walk]);
            walk = prefix[walk];
        }
        first = static_cast<std::uint8_t>(walk);
        text.push_back(first);
        std::reverse(text.begin(), text.end());
        SetText(text, true);
        // A full table adds nothing more, and next stays at tableSize, which also holds the width
        // at maxWidth.
        if (next < tableSize) {
            prefix[next] = static_cast<std::uint16_t>(previous);
            suffix[next] = first;
            ++next;
        }
        previous = static_cast<int>(code);
        return true;
    }

    void SetText(std::span<const std::uint8_t> bytes, bool inPlace)
    {
        // decoded never exceeds maxOutput, so the subtraction cannot wrap. The check runs before
        // the string is handed out.
        if (bytes.size() > maxOutput - decoded)
            Fail("The compressed data is larger than declared");
        decoded += bytes.size();
        // When inPlace is true, bytes already views text and must not be assigned onto itself.
        if (!inPlace)
            text.assign(bytes.begin(), bytes.end());
        textPosition = 0;
    }

    TByteReader reader;
    std::optional<TCodeReader> codes;
    std::size_t maxOutput;
    std::size_t decoded = 0;  // handed out or waiting in text
    std::size_t produced = 0; // handed out
    unsigned maxWidth = 0, tableSize = 0, width = kFirstWidth, next = 0;
    bool blockMode = false, ended = false;
    int previous = -1;
    std::uint8_t first = 0;
    std::vector<std::uint16_t> prefix;
    std::vector<std::uint8_t> suffix;
    std::vector<std::uint8_t> text; // the string being handed out
    std::size_t textPosition = 0;
};

TLzwDecoder::TLzwDecoder(std::span<const std::uint8_t> stream, std::size_t maxOutput)
    : state_(std::make_unique<TState>(stream, maxOutput))
{
}

TLzwDecoder::~TLzwDecoder() = default;

std::size_t TLzwDecoder::Read(std::span<std::uint8_t> buffer)
{
    TState& s = *state_;
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        if (s.textPosition < s.text.size()) {
            std::size_t count = std::min(buffer.size() - filled, s.text.size() - s.textPosition);
            std::memcpy(buffer.data() + filled, s.text.data() + s.textPosition, count);
            s.textPosition += count;
            filled += count;
            continue;
        }
        // ended is sticky: once the stream has run out, later calls return 0 without reading
        // again.
        if (s.ended || !s.DecodeNext()) {
            s.ended = true;
            break;
        }
    }
    s.produced += filled;
    return filled;
}

std::size_t TLzwDecoder::Produced() const { return state_->produced; }

std::vector<std::uint8_t> LzwDecode(std::span<const std::uint8_t> stream, std::size_t maxOutput)
{
    TLzwDecoder decoder(stream, maxOutput);
    std::vector<std::uint8_t> output;
    // A 64 KiB buffer on the stack; the loop stops at the first empty read.
    std::uint8_t piece[1 << 16];
    while (std::size_t count = decoder.Read(piece))
        output.insert(output.end(), piece, piece + count);
    return output;
}

std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> data, unsigned maxBits)
{
    // compress and gzip misread a 9-bit stream whose table was cleared.
    if (maxBits < kFirstWidth + 1 || maxBits > kMaxWidth)
        Fail("The code width must be 10 to 16 bits");
    const unsigned tableSize = 1u << maxBits;
    std::vector<std::uint8_t> out = {kMagic[0], kMagic[1], static_cast<std::uint8_t>(kBlockMode | maxBits)};
    TCodeWriter writer(out);
    // The table as (prefix code << 8 | byte) -> code, open addressing.
    constexpr std::size_t kSlots = 1 << 18;
    // With 2^18 slots and at most 2^16 entries, the table stays at most a quarter full, which
    // keeps linear probes short.
    std::vector<std::uint32_t> keys(kSlots);
    std::vector<std::uint16_t> values(kSlots);
    std::vector<std::uint32_t> used; // the slots to empty on a clear
    used.reserve(tableSize);
    auto slotOf = [&](std::uint32_t key) {
        // Multiplicative hashing: the top 18 bits of the 32-bit product pick the slot.
        std::size_t slot = (key * 2654435761u) >> (32 - 18);
        while (keys[slot] != 0 && keys[slot] != key)
            slot = (slot + 1) & (kSlots - 1);
        return slot;
    };

    unsigned width = kFirstWidth;
    unsigned free = kFirstFree;       // the encoder's next entry
    // decoderNext lags free by one because the decoder adds an entry only when it reads the code
    // after the one that made it. Width changes must follow the decoder's count.
    unsigned decoderNext = kFirstFree; // the entry the decoder adds after the next code
    bool firstCode = true;
    auto put = [&](unsigned code) {
        if (decoderNext > (1u << width) - 1 && width < maxBits) {
            writer.EndGroup(width);
            ++width;
        }
        writer.Put(code, width);
        // The decoder adds no entry for the first code of the stream, so decoderNext does not move
        // for it. The code after a clear does move it, from 256 to 257, as in the decoder.
        if (!firstCode && decoderNext < tableSize)
            ++decoderNext;
        firstCode = false;
    };

    constexpr std::size_t kCheckGap = 10000;
    std::size_t checkpoint = kCheckGap;
    double lastRatio = 0;
    // Empty input gives just the three header bytes.
    if (data.empty()) {
        writer.Flush();
        return out;
    }
    unsigned current = data[0];
    for (std::size_t i = 1; i < data.size(); ++i) {
        // Keys are offset by one so that 0 marks an empty slot.
        std::uint32_t key = ((current << 8) | data[i]) + 1;
        std::size_t slot = slotOf(key);
        if (keys[slot] == key) {
            current = values[slot];
            continue;
        }
        // The longest match ends here: its code is written, and an entry for the match plus this
        // byte is added while the table has room.
        put(current);
        if (free < tableSize) {
            keys[slot] = key;
            values[slot] = static_cast<std::uint16_t>(free++);
            used.push_back(static_cast<std::uint32_t>(slot));
        } else if (i >= checkpoint) {
            checkpoint = i + kCheckGap;
            double ratio = static_cast<double>(i) / static_cast<double>(writer.BitsWritten());
            if (ratio < lastRatio) {
                // The clear code is written at the current width and its group is padded, matching
                // the decoder, which skips the rest of that group before going back to 9 bits and
                // entry 256.
                put(kClear);
                writer.EndGroup(width);
                width = kFirstWidth;
                decoderNext = 256;
                // Only the slots actually used are emptied, not all 2^18.
                for (std::uint32_t s : used)
                    keys[s] = 0;
                used.clear();
                free = kFirstFree;
                lastRatio = 0;
            } else {
                lastRatio = ratio;
            }
        }
        current = data[i];
    }
    // Writes the match still pending at the end of the input.
    put(current);
    writer.Flush();
    return out;
}

bool TLzw::LzwInitialize(const std::filesystem::path&)
{
    ready_ = true;
    return true;
}

bool TLzw::LzwDecompressFilePos(const std::filesystem::path& file, std::size_t offset, std::size_t maxOutput)
{
    LzwEndDecompress();
    LastError.clear();
    // Returns false, with LastError left empty, when LzwInitialize has not run.
    return ready_ && CatchAtEdge(LastError, [&] {
        file_ = std::make_unique<TMappedFile>(file);
        auto bytes = file_->Bytes();
        if (offset > bytes.size())
            Fail(kDamaged);
        // The decoder reads the mapped bytes directly, so file_ must outlive it.
        decoder_ = std::make_unique<TLzwDecoder>(bytes.subspan(offset), maxOutput);
    });
}

std::size_t TLzw::LzwReadData(std::span<std::uint8_t> buffer)
{
    if (!decoder_)
        return 0;
    std::size_t count = 0;
    // Both a failure and the end of the stream close decoding, so LzwIsDecompressing turns false.
    if (!CatchAtEdge(LastError, [&] { count = decoder_->Read(buffer); }) || count == 0)
        LzwEndDecompress();
    return count;
}

void TLzw::LzwEndDecompress()
{
    // The decoder is released first because it reads from the mapping.
    decoder_.reset();
    file_.reset();
}

void TLzw::LzwClose()
{
    LzwEndDecompress();
    ready_ = false;
}
