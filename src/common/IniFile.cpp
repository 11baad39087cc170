/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of key and
 * value pairs, so Save writes them back in the order they were read or added. The constructor
 * parses the whole file once. Reads go through Find, a linear search that ignores letter case, and
 * writes change the list in place. Values pass through Decode when read and Encode when saved, so
 * text with line breaks or blanks at either end survives a round trip.
 */
#include "common/IniFile.h"

#include "common/Text.h"
#include "platform/SafeSave.h"

#include <cstdlib>
#include <fstream>

namespace {
// A value that would not read back as it is (a line break, blanks at either end,
// quotation marks around it, or a closing bracket that with a key starting with "["
// makes a section line) is written in quotation marks with its backslashes and line
// breaks escaped. Every other value is written as it is, so ordinary values and
// existing files stay byte for byte.
bool IsQuoted(std::string_view value) { return value.size() >= 2 && value.front() == '"' && value.back() == '"'; }

std::string Encode(const std::string& key, const std::string& value)
{
    // A key that begins with "[" and a value that ends in "]" would together look like a section
    // line. For example, key "[a" with value "b]" gives the line "[a=b]"; quoting the value breaks
    // that shape.
    bool sectionLine = !key.empty() && key.front() == '[' && !value.empty() && value.back() == ']';
    // Trimmed(value) == value fails for any white space at either end, which the reader would
    // strip.
    bool plain = value.find_first_of("\r\n") == std::string::npos && Trimmed(value) == value && !IsQuoted(value) &&
                 !sectionLine;
    if (plain)
        return value;
    // Only backslash, line feed and carriage return are escaped. A quotation mark inside stays as
    // it is, because Decode strips only the outer pair. Example: a, line break, b is written as
    // "a\nb" with the quotes.
    std::string encoded = "\"";
    for (char c : value) {
        switch (c) {
        case '\\': encoded += "\\\\"; break;
        case '\n': encoded += "\\n"; break;
        case '\r': encoded += "\\r"; break;
        default: encoded += c;
        }
    }
    return encoded + "\"";
}

std::string Decode(std::string_view text)
{
    // Unquoted text is taken literally, so a backslash in a plain value is never an escape.
    if (!IsQuoted(text))
        return std::string(text);
    text = text.substr(1, text.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // '\0' stands for past the end, so a lone backslash at the end is kept as it is.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Only the three escapes Encode writes are undone; any other backslash pair, such as \t,
        // stays as two characters.
        if (text[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            value += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            value += text[i];
        }
    }
    return value;
}
}

TIniFile::TIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName))
{
    // A stream that did not open reads no lines, which leaves sections_ empty.
    std::ifstream in(fileName_);
    std::string line;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        // Lines starting with ';' are dropped, so Save does not write them back.
        if (line.empty() || line[0] == ';')
            continue;
        // Section names are trimmed inside the brackets, so "[ Main ]" gives "Main". A repeated
        // section name makes a second section rather than merging with the first.
        if (line.front() == '[' && line.back() == ']') {
            sections_.push_back({Trimmed(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        std::size_t equals = line.find('=');
        // Lines without '=' are dropped, and so are key lines before the first section.
        if (equals == std::string::npos || sections_.empty())
            continue;
        // The value is trimmed before it is decoded, so blanks that matter survive only inside
        // quotes.
        sections_.back().Entries.push_back({Trimmed(line.substr(0, equals)), Decode(Trimmed(line.substr(equals + 1)))});
    }
}

std::vector<std::string> TIniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const TSection& section : sections_)
        names.push_back(section.Name);
    return names;
}

const std::string* TIniFile::Find(const std::string& section, const std::string& key) const
{
    // With repeated sections or keys, the first match in file order wins.
    for (const TSection& s : sections_)
        if (SameTextIgnoringCase(s.Name, section))
            for (const TEntry& entry : s.Entries)
                if (SameTextIgnoringCase(entry.Key, key))
                    return &entry.Value;
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const std::string* value = Find(section, key);
    return value ? *value : defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    const std::string* value = Find(section, key);
    if (!value || value->empty())
        return defaultValue;
    // At least one character must follow the prefix; "0x" alone is parsed as decimal and then
    // fails the check below.
    bool hex = value->size() > 2 && (*value)[0] == '0' && ((*value)[1] == 'x' || (*value)[1] == 'X');
    char* end = nullptr;
    long long number = std::strtoll(value->c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    // Anything left after the digits gives the default. The accepted range covers both int and
    // unsigned 32-bit values, so "0xFFFFFFFF" or 4294967295 passes.
    if (*end != '\0' || number < INT32_MIN || number > UINT32_MAX)
        return defaultValue;
    // Values above INT32_MAX wrap through uint32: 0xFFFFFFFF becomes -1, and 0x80000000 becomes
    // INT32_MIN.
    return static_cast<int>(static_cast<std::uint32_t>(number));
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // Only the first section of that name is searched and added to, and a new key goes at its end.
    for (TSection& s : sections_)
        if (SameTextIgnoringCase(s.Name, section)) {
            for (TEntry& entry : s.Entries)
                if (SameTextIgnoringCase(entry.Key, key)) {
                    entry.Value = value;
                    return;
                }
            s.Entries.push_back({key, value});
            return;
        }
    // An unknown section is appended at the end of the file with this one entry.
    sections_.push_back({section, {{key, value}}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    // Reads through ReadInteger, so "2" is true, while text such as "yes" is no number and gives
    // the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::Save() const
{
    std::string text;
    // Every section is followed by a blank line. Section names and keys are written as they are;
    // only values go through Encode.
    for (const TSection& s : sections_) {
        text += "[" + s.Name + "]\n";
        for (const TEntry& entry : s.Entries)
            text += entry.Key + "=" + Encode(entry.Key, entry.Value) + "\n";
        text += "\n";
    }
    SaveFileAtomically(fileName_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
