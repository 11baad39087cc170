/*
 * Text helpers for UTF-8 strings: cutting without splitting a character, encoding code points, and
 * turning file bytes in UTF-8, UTF-16 or Windows-1252 into UTF-8. They also compare ASCII letters
 * without regard to case, trim white space and escape text for XML. The file-byte readers first
 * test whether the bytes are well-formed UTF-8 and fall back to the Windows-1252 table, and each
 * conversion builds its output through AppendUtf8.
 */
#include "common/Text.h"

#include <algorithm>
#include <cctype>

std::string CutText(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[maxBytes] exists because the text is longer. If it is a continuation byte, the
    // character straddles the cut and is dropped whole: "é" (C3 A9) cut to 1 byte gives an empty
    // text.
    std::size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void AppendUtf8(std::string& out, char32_t code)
{
    // Example: U+00E9 splits into the bits 11 and 101001, giving the bytes 0xC3 and 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx
        // 3 and 11110xxx 4. Any other lead byte, including a stray continuation byte, fails.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off at the end of the text also fails.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Windows-1252 code points of 0x80..0x9F; the rest of the page matches Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Utf8OrWindows1252(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // Only 0x80..0x9F need the table; every other byte is the code point of the same value, so
        // 0xE9 becomes U+00E9.
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
    }
    return text;
}

// Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::string FromUtf16(std::string_view bytes, bool bigEndian)
{
    auto unit = [&](std::size_t i) {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        // Example: the bytes 41 00 give U+0041 little-endian and U+4100 big-endian.
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t code = unit(i);
        // A high surrogate followed by a low one makes one code point and uses up both units; D83D
        // DE00 gives 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        AppendUtf8(text, code);
    }
    return text;
}
}

std::string NameFromFileBytes(std::string_view bytes, std::size_t maxBytes)
{
    // The zero byte ends the name. When there is none, find returns npos and substr keeps all the
    // bytes.
    return CutText(Utf8OrWindows1252(bytes.substr(0, bytes.find('\0'))), maxBytes);
}

std::string TextFromFileBytes(std::string_view bytes)
{
    // The byte order mark is stripped; after a UTF-8 mark, invalid bytes still fall back to
    // Windows-1252.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Utf8OrWindows1252(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return FromUtf16(bytes.substr(2), bytes[0] == '\xFE');
    return Utf8OrWindows1252(bytes);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    // Case folding goes byte for byte, so texts of different length are never equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    // Compares byte by byte after tolower, so "abc" sorts before "ABD", and a prefix sorts before
    // the longer text.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Trimmed(std::string_view text)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool IsBlank(std::string_view text) { return Trimmed(text).empty(); }

std::string XmlEscaped(std::string_view text)
{
    std::string escaped;
    // Apostrophes stay as they are, so escaped values belong in double-quoted attributes.
    for (char c : text)
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return escaped;
}
