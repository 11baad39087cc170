// A file's bytes as a ".url" shortcut and as a ".desktop" link.
#include "organise/InternetShortcut.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (TShortcutKind kind : {TShortcutKind::Url, TShortcutKind::DesktopLink}) {
        std::string url = ShortcutUrl(bytes, kind);
        if (url.find_first_of("\r\n") != std::string::npos && kind == TShortcutKind::Url)
            std::abort(); // an address is one line of the file
    }
    return 0;
}
