/*
 * Guesses an importer's file extension from a file's first bytes. kSignatures lists magic bytes at
 * fixed offsets, each with an optional check of further header fields. ExtensionBySignature tries
 * the entries in table order and answers with the first that matches, or with an empty view when
 * none does.
 */
#include "convert/FileSignatures.h"

#include <algorithm>
#include <cctype>

namespace {
using THead = std::span<const std::uint8_t>;

// A little-endian 16-bit word; callers check the length first.
unsigned U16At(THead head, std::size_t at) { return head[at] | head[at + 1] << 8; }

bool IsIconDirectory(THead head)
{
    // Requires the reserved word to be 0, the type to be 1 or 2, and the image count to be
    // non-zero. This keeps out most files that merely start with two zero bytes.
    return head.size() >= 6 && U16At(head, 0) == 0 && (U16At(head, 2) == 1 || U16At(head, 2) == 2) &&
           U16At(head, 4) != 0;
}

// A BITMAPINFOHEADER or one of its relatives follows the 14-byte file header.
bool IsBitmap(THead head)
{
    if (head.size() < 18)
        return false;
    // The info header's size, read little-endian at offset 14, tells its kind; only the listed
    // sizes are accepted.
    unsigned infoSize = head[14] | head[15] << 8 | head[16] << 16 | unsigned(head[17]) << 24;
    return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
           infoSize == 108 || infoSize == 124;
}

bool IsPcx(THead head)
{
    return head.size() >= 4 && (head[1] == 0 || (head[1] >= 2 && head[1] <= 5)) && head[2] == 1 &&
           (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8);
}

bool IsSgi(THead head) { return head.size() >= 4 && head[2] <= 1 && (head[3] == 1 || head[3] == 2); }

// Example: "P6\n" passes, and every variant from P1 to P6 gives the extension PBM.
bool IsPnm(THead head) { return head.size() >= 3 && head[1] >= '1' && head[1] <= '6' && std::isspace(head[2]); }

bool IsRiff(THead head) { return head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, "RIFF"); }

// The first record of an enhanced metafile is its header, record type 1.
bool IsEmfHeader(THead head) { return head.size() >= 4 && U16At(head, 0) == 1 && U16At(head, 2) == 0; }

bool Any(THead) { return true; }

struct TSignature {
    std::size_t Offset;
    std::string_view Magic;
    std::string_view Extension;
    bool (*Also)(THead) = Any; // what else the first bytes must show
};

using namespace std::string_view_literals;
// The importers' main extensions; formats without a signature in their first bytes
// (TGA, JBIG, PhotoCD, PICT, Alias PIX, RLA) are not recognised.
constexpr TSignature kSignatures[] = {
    {0, "MZ", "EXE"},
    {0, "\0\0"sv, "ICO", IsIconDirectory},
    {8, "ACON", "ANI", IsRiff},
    {0, "QVSOFT_TILECRAFT_LIBRARY\0"sv, "ILB"},
    {0, "\x89PNG\r\n\x1A\n", "PNG"},
    {0, "GIF87a", "GIF"},
    {0, "GIF89a", "GIF"},
    {0, "\xFF\xD8\xFF", "JPG"},
    {0, "BM", "BMP", IsBitmap},
    {0, "II*\0"sv, "TIF"},
    {0, "MM\0*"sv, "TIF"},
    {0, "II+\0"sv, "TIF"}, // BigTIFF
    {0, "MM\0+"sv, "TIF"},
    {0, "8BPS", "PSD"},
    {0, "\x59\xA6\x6A\x95", "RAS"},
    {0, "\x01\xDA", "SGI", IsSgi},
    {0, "\x0A", "PCX", IsPcx},
    {40, " EMF", "EMF", IsEmfHeader},
    {0, "\xD7\xCD\xC6\x9A", "WMF"},
    {0, "\x53\x80\xF6\x34", "PIC"},
    {0, "\x52\xCC", "RLE"},
    {0, "P", "PBM", IsPnm},
    {0, "/* XPM */", "XPM"},
    {0, "#define ", "XBM"},
};

bool Matches(THead head, const TSignature& signature)
{
    // A head too short for the offset and the magic never matches, so std::equal below never reads
    // past the head.
    if (head.size() < signature.Offset + signature.Magic.size())
        return false;
    // Magic bytes compare as unsigned, so "\xFF" in the table matches byte 255 whether char is
    // signed or not. Also runs only after the magic has matched.
    return std::equal(signature.Magic.begin(), signature.Magic.end(), head.begin() + signature.Offset,
                      [](char magic, std::uint8_t byte) { return std::uint8_t(magic) == byte; }) &&
           signature.Also(head);
}
}

std::string_view ExtensionBySignature(std::span<const std::uint8_t> head)
{
    for (const TSignature& signature : kSignatures)
        if (Matches(head, signature))
            return signature.Extension;
    // An empty view means no signature matched.
    return {};
}
