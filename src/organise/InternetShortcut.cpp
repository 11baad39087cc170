/*
 * Reads the web address out of a Windows .url file or a freedesktop .desktop link, after
 * TextFromFileBytes has turned the bytes into text. ShortcutKindOf picks the kind from the file
 * name's extension. ShortcutUrl then scans the text line by line with FirstValue for the wanted
 * key in the wanted section. The .url form matches names in any case and drops one pair of
 * surrounding quotes. The .desktop form matches names exactly, needs Type to unescape to Link, and
 * unescapes the URL value.
 */
#include "organise/InternetShortcut.h"

#include "common/Text.h"

#include <optional>

namespace {
// The freedesktop escapes of a string value.
std::string Unescaped(std::string_view value)
{
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] != '\\' || std::string_view("sntr\\").find(next) == std::string_view::npos || next == '\0') {
            plain += value[i];
            continue;
        }
        plain += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : '\\';
        ++i;
    }
    return plain;
}

// The first value of key in section; names compare without regard to case when asked.
std::optional<std::string> FirstValue(std::string_view text, std::string_view section,
                                      std::initializer_list<std::string_view> keys, bool ignoreCase)
{
    auto same = [&](std::string_view a, std::string_view b) { return ignoreCase ? SameTextIgnoringCase(a, b) : a == b; };
    // Lines before the first section header belong to no section, and every header resets the
    // state, so a repeated section is searched again. The first line whose key matches any of keys
    // wins, whatever that key's place in the list.
    bool inSection = false;
    while (!text.empty()) {
        // A zero byte ends a line too, as it would end the text of a C string.
        std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
        std::string line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection = same(Trimmed(std::string_view(line).substr(1, line.size() - 2)), section);
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos)
            continue;
        std::string key = Trimmed(std::string_view(line).substr(0, equals));
        for (std::string_view wanted : keys)
            if (same(key, wanted))
                return Trimmed(std::string_view(line).substr(equals + 1));
    }
    return std::nullopt;
}
}

std::string ShortcutUrl(std::string_view fileBytes, TShortcutKind kind)
{
    std::string text = TextFromFileBytes(fileBytes);
    if (kind == TShortcutKind::Url) {
        std::string url = FirstValue(text, "InternetShortcut", {"URL"}, true).value_or("");
        if (url.size() >= 2 && url.front() == '"' && url.back() == '"')
            url = Trimmed(std::string_view(url).substr(1, url.size() - 2));
        return url;
    }
    if (Unescaped(FirstValue(text, "Desktop Entry", {"Type"}, false).value_or("")) != "Link")
        return {};
    return Trimmed(Unescaped(FirstValue(text, "Desktop Entry", {"URL", "URL[$e]"}, false).value_or("")));
}

bool ShortcutKindOf(std::string_view fileName, TShortcutKind& kind)
{
    std::size_t dot = fileName.rfind('.');
    // The extension runs from the last dot, so "pack.tar.url" is a .url; a name without a dot
    // gives an empty extension and false, leaving kind as it was.
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
    if (SameTextIgnoringCase(extension, ".url"))
        kind = TShortcutKind::Url;
    else if (SameTextIgnoringCase(extension, ".desktop"))
        kind = TShortcutKind::DesktopLink;
    else
        return false;
    return true;
}
