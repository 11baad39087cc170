// Text from desktop entries and settings: the first line as an editor command, the
// rest as a key file. A command that names a program always hands it the file; a
// program browsed to is run as it is named, whatever its name holds; a key file
// written once is written the same way again.
#include "editor/IconShellEdit.h"
#include "platform/XdgDesktop.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t newline = text.find('\n');
    std::string command = text.substr(0, newline);
    const std::string file = "/tmp/Edit Me/%1 \"x\".ico";
    if (std::optional<TEditorLaunch> launch = BuildEditorLaunch(command, file)) {
        bool handed = false;
        for (const std::string& argument : launch->Arguments)
            handed = handed || argument.find(file) != std::string::npos;
        if (launch->Program.empty() || !handed)
            std::abort();
    }
    if (!command.empty()) {
        std::vector<TEditorEntry> entries;
        int index = AddEditorProgram(entries, command);
        std::optional<TEditorLaunch> launch = BuildEditorLaunch(entries[std::size_t(index)].Command, file);
        if (!launch || launch->Program != command || launch->Arguments != std::vector<std::string>{file})
            std::abort();
    }
    std::string once = TKeyFile::Parse(newline == std::string::npos ? "" : text.substr(newline + 1)).Text();
    if (TKeyFile::Parse(once).Text() != once)
        std::abort();
    return 0;
}
