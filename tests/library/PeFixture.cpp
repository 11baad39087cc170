/*
 * Fixtures for PE resource tests. BuildDll compiles a small DLL from a resource script with the
 * mingw-w64 tools in a given folder, and MakeGroup and MakeNamesTable produce the resource bytes
 * that such a script embeds from files.
 */
#include "library/PeFixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

std::filesystem::path BuildDll(const std::filesystem::path& dir, const std::string& name, const std::string& script,
                               const std::string& arch)
{
    {
        // Each stream is a temporary closed at the end of its statement, so the script and the C
        // source are complete on disk before the shell runs the tools.
        std::ofstream(dir / (name + ".rc")) << script;
        std::ofstream(dir / "entry.c") << "int vexilon_fixture(void) { return 0; }\n";
    }
    std::string tools = arch + "-w64-mingw32-";
    // The folder is single-quoted for the shell; windres turns the script into a COFF object that
    // is linked into the DLL, and an empty script links the C source alone.
    std::string command = "cd '" + dir.string() + "' && ";
    if (script.empty())
        command += tools + "gcc -shared -o " + name + ".dll entry.c";
    else
        command += tools + "windres " + name + ".rc -O coff -o " + name + ".o && " + tools + "gcc -shared -o " + name +
                   ".dll entry.c " + name + ".o";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    return dir / (name + ".dll");
}

TBytes MakeGroup(const std::vector<std::pair<TBytes, int>>& pages)
{
    // Group header: a reserved zero, type 1 and the page count in its low byte, then one 14-byte
    // entry per page.
    TBytes group{0, 0, 1, 0, std::uint8_t(pages.size()), 0};
    for (const auto& [page, id] : pages) {
        std::uint32_t size = std::uint32_t(page.size());
        // Width and height come from bytes 4 and 8 of the page and the bit count from byte 14; the
        // colour count and reserved byte are zero and planes is 1, followed by the page's 32-bit
        // size and the 16-bit image ID.
        TBytes entry{page[4], page[8], 0, 0, 1, 0, page[14], 0, std::uint8_t(size), std::uint8_t(size >> 8),
                     std::uint8_t(size >> 16), std::uint8_t(size >> 24), std::uint8_t(id), std::uint8_t(id >> 8)};
        group.insert(group.end(), entry.begin(), entry.end());
    }
    return group;
}

TBytes MakeNamesTable(const std::vector<std::string>& names)
{
    TBytes table;
    for (const std::string& name : names) {
        table.push_back(std::uint8_t(name.size()));
        table.insert(table.end(), name.begin(), name.end());
    }
    table.push_back(0);
    return table;
}
