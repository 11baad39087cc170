/*
 * Helpers for the exporters: creating folders, and choosing a free, printable file name for each
 * exported icon or page.
 */
#include "convert/IconExport.h"

#include <cstring>
#include <system_error>

bool ForceFolders(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Errors from create_directories are ignored. The result only says whether the directory is
    // there afterwards, so a folder that already existed counts as success.
    return std::filesystem::is_directory(path, error);
}

namespace {
// Depth 32 is labelled XP, and any depth not listed gives Unknown.
std::string DepthName(int bitCount)
{
    switch (bitCount) {
    case 1: return "Mono";
    case 4: return "16";
    case 8: return "256";
    case 15: return "15b";
    case 16: return "16b";
    case 24: return "24b";
    case 32: return "XP";
    default: return "Unknown";
    }
}

std::string FileNameCharacters(const std::string& name)
{
    std::string kept;
    for (char c : name)
        if (c >= '!' && c <= '~' && !std::strchr("\\/:*?'\"<>|", c))
            kept += c;
    return kept;
}
}

std::filesystem::path MakeExportFileName(const TQVIcon& icon, const std::filesystem::path& folder,
                                         const std::string& prefix, int pageIndex, int number,
                                         const std::string& extension,
                                         const std::set<std::filesystem::path>* reserved)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        ForceFolders(folder);
    // Takes the extension with or without a dot: "ico" and ".ico" both give ".ico".
    std::string dotted = !extension.empty() && extension[0] == '.' ? extension : "." + extension;
    std::string base = FileNameCharacters(icon.Name());
    if (base.empty())
        base = prefix + std::to_string(number);
    if (pageIndex >= 0 && pageIndex < icon.ImageCount()) {
        const TIconPage& page = icon.Resource().Pages[std::size_t(pageIndex)];
        base += "_" + std::to_string(page.Width) + "_" + std::to_string(page.Height) + "_" + DepthName(page.BitCount);
    }
    std::filesystem::path candidate = folder / (base + dotted);
    auto taken = [&](const std::filesystem::path& path) {
        return std::filesystem::exists(path, error) || (reserved && reserved->contains(path));
    };
    // Tries base.ext, then base_1.ext, base_2.ext and so on. An exists check that fails with an
    // error counts as not existing.
    for (int n = 1; taken(candidate); ++n)
        candidate = folder / (base + "_" + std::to_string(n) + dotted);
    return candidate;
}
