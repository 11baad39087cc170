#pragma once
#include <string>
#include <string_view>

// Longest prefix of at most maxBytes bytes that does not split a UTF-8 character.
std::string CutText(std::string_view text, std::size_t maxBytes = 255);

// A name read from a file: the bytes up to the first zero byte, taken as UTF-8 when
// they are valid UTF-8 and as Windows-1252 otherwise, cut to maxBytes bytes.
std::string NameFromFileBytes(std::string_view bytes, std::size_t maxBytes = 255);

// A text file's bytes as UTF-8: after a UTF-8 or UTF-16 byte order mark as that
// encoding says, else as UTF-8 when valid and as Windows-1252 otherwise.
std::string TextFromFileBytes(std::string_view bytes);

// Appends the code point (below 0x110000) as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// Equal but for the letter case of ASCII letters: extensions, keys, icon names.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// Sorts before b but for the letter case of ASCII letters.
bool LessIgnoringCase(std::string_view a, std::string_view b);

// The text without white space at either end.
std::string Trimmed(std::string_view text);
// Nothing but white space (or nothing at all).
bool IsBlank(std::string_view text);

// The text with &, <, > and " as entities, for XML and HTML text and attribute values.
std::string XmlEscaped(std::string_view text);
