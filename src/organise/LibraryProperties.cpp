/*
 * Fills TLibraryProperties for the File Properties dialog in one pass over the icons and their
 * image pages. A blank file name stands for an untitled library, named "Untitled" with no folder.
 * Each page is keyed by width, height and bit count: a new key counts toward FormatCount and,
 * while fewer than kShownFormats lines exist, adds a FormatText line.
 */
#include "organise/LibraryProperties.h"

#include "common/Text.h"
#include "icon/FormatText.h"

#include <set>
#include <tuple>

TLibraryProperties GatherLibraryProperties(const TQVIconList& list, const std::filesystem::path& fileName)
{
    TLibraryProperties properties;
    if (IsBlank(fileName.string())) {
        properties.FileName = "Untitled";
    } else {
        properties.FileName = fileName.filename().string();
        // Appending an empty part leaves a separator at the end, so "/a/b.icl" gives "/a/".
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
            // Pages must hold at least ImageCount() entries, since index runs up to ImageCount() -
            // 1.
            const TIconPage& page = icon.Resource().Pages[std::size_t(index)];
            if (!seen.emplace(page.Width, page.Height, page.BitCount).second)
                continue;
            if (properties.FormatLines.size() < TLibraryProperties::kShownFormats)
                properties.FormatLines.push_back(FormatText(page.Width, page.Height, page.BitCount));
        }
    }
    properties.FormatCount = int(seen.size());
    return properties;
}
