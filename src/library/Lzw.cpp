#include "library/Lzw.h"

#include "common/ByteReader.h"
#include "common/Error.h"

#include <algorithm>

namespace {
constexpr char kDamaged[] = "The compressed data is damaged";
constexpr std::uint8_t kBlockMode = 0x80;
constexpr std::uint8_t kWidthMask = 0x1F;
constexpr unsigned kFirstWidth = 9;
constexpr unsigned kClear = 256;

// Codes packed from the lowest bit up, read through the checked reader.
class TCodeReader {
public:
    explicit TCodeReader(TByteReader& reader) : reader_(reader), bitCount_(reader.Remaining() * 8) {}

    // False at the end: a tail shorter than one code is padding.
    bool Next(unsigned width, unsigned& code)
    {
        if (bitCount_ - bitPosition_ < width)
            return false;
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
}

std::vector<std::uint8_t> LzwDecode(std::span<const std::uint8_t> stream, std::size_t maxOutput)
{
    TByteReader reader(stream, kDamaged);
    if (reader.U8() != 0x1F || reader.U8() != 0x9D)
        Fail(kDamaged);
    std::uint8_t flags = reader.U8();
    unsigned maxWidth = flags & kWidthMask;
    bool blockMode = (flags & kBlockMode) != 0;
    if (maxWidth < kFirstWidth || maxWidth > 16)
        Fail(kDamaged);
    const unsigned tableSize = 1u << maxWidth;

    std::vector<std::uint16_t> prefix(tableSize);
    std::vector<std::uint8_t> suffix(tableSize);
    for (unsigned i = 0; i < 256; ++i)
        suffix[i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> text; // one string, built backwards
    text.reserve(tableSize);
    std::vector<std::uint8_t> output;

    TCodeReader codes(reader);
    unsigned width = kFirstWidth;
    unsigned next = blockMode ? 257 : 256;
    int previous = -1;
    std::uint8_t first = 0;
    unsigned code = 0;
    auto emit = [&](std::span<const std::uint8_t> bytes) {
        if (bytes.size() > maxOutput - output.size())
            Fail("The compressed data is larger than declared");
        output.insert(output.end(), bytes.begin(), bytes.end());
    };
    while (true) {
        if (next > (1u << width) - 1 && width < maxWidth) {
            codes.EndGroup(width);
            ++width;
        }
        if (!codes.Next(width, code))
            break;
        if (previous < 0) {
            if (code >= 256)
                Fail(kDamaged);
            first = static_cast<std::uint8_t>(code);
            previous = static_cast<int>(code);
            emit(std::span(&first, 1));
            continue;
        }
        if (blockMode && code == kClear) {
            codes.EndGroup(width);
            width = kFirstWidth;
            // The code after a clear adds no usable entry: it lands on the clear code.
            next = 256;
            continue;
        }
        text.clear();
        unsigned walk = code;
        if (code >= next) {
            if (code > next)
                Fail(kDamaged);
            text.push_back(first);
            walk = static_cast<unsigned>(previous);
        }
        while (walk >= 256) {
            text.push_back(suffix[walk]);
            walk = prefix[walk];
        }
        first = static_cast<std::uint8_t>(walk);
        text.push_back(first);
        std::reverse(text.begin(), text.end());
        emit(text);
        if (next < tableSize) {
            prefix[next] = static_cast<std::uint16_t>(previous);
            suffix[next] = first;
            ++next;
        }
        previous = static_cast<int>(code);
    }
    return output;
}
