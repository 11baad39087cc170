#include "organise/LibraryProperties.h"

#include "common/Text.h"

#include <set>
#include <tuple>

std::string BitCountName(int bitCount)
{
    switch (bitCount) {
    case 1: return "Mono";
    case 4: return "16 Color";
    case 8: return "256 Color";
    case 15: return "15-Bit Color";
    case 16: return "16-Bit Color";
    case 24: return "True Color";
    case 32: return "Windows XP";
    default: return "Unknown";
    }
}

std::string FormatLine(int width, int height, int bitCount)
{
    return std::to_string(width) + "x" + std::to_string(height) + ", " + BitCountName(bitCount);
}

TLibraryProperties GatherLibraryProperties(const TQVIconList& list, const std::filesystem::path& fileName)
{
    TLibraryProperties properties;
    if (IsBlank(fileName.string())) {
        properties.FileName = "Untitled";
    } else {
        properties.FileName = fileName.filename().string();
        properties.Folder = (fileName.parent_path() / "").string();
    }
    properties.IconCount = list.Count();
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < list.Count(); ++i) {
        const TQVIcon& icon = *list.Items(i);
        properties.ImageCount += icon.ImageCount();
        properties.Size += std::int64_t(icon.Name().size());
        for (int index = 0; index < icon.ImageCount(); ++index) {
            properties.Size += icon.ImageSize(index);
            const TIconPage& page = icon.Resource().Pages[std::size_t(index)];
            if (!seen.emplace(page.Width, page.Height, page.BitCount).second)
                continue;
            if (properties.FormatLines.size() < TLibraryProperties::kShownFormats)
                properties.FormatLines.push_back(FormatLine(page.Width, page.Height, page.BitCount));
        }
    }
    properties.FormatCount = int(seen.size());
    return properties;
}
