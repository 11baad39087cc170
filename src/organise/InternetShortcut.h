#pragma once
// The address an Internet shortcut file points at.
#include <string>
#include <string_view>

enum class TShortcutKind {
    Url,        // ".url": the value URL of the section InternetShortcut, names in any case
    DesktopLink // ".desktop": the value URL of the group "Desktop Entry" when its Type is Link
};

// The shortcut's address, trimmed; empty when the file gives none. The bytes may carry a
// UTF-8 or UTF-16 byte order mark; without one they are UTF-8 or else Windows-1252.
std::string ShortcutUrl(std::string_view fileBytes, TShortcutKind kind);

// The kind a file name's extension (in any letter case) names, or none.
bool ShortcutKindOf(std::string_view fileName, TShortcutKind& kind);
