/*
 * Finds the icon files of one folder for the Folders tab. A filter index becomes a lowered mask
 * list, each mask ending in ";", and a file's extension is tested as a whole mask against that
 * list. The folder is read, its matching regular files are gathered, sorted without regard to case
 * and handed out one at a time. A row's icon count and the comparison used for each column are
 * worked out here as well.
 */
#include "tools/IconFileList.h"

#include "common/Text.h"
#include "convert/IconIO.h"
#include "library/IconGroupCount.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace {
std::string Lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

int Number(std::string_view text)
{
    int value = 0;
    // from_chars leaves value at 0 when no digits lead, and stops at the first non-digit, so "12
    // icons" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
}

std::string IconFilePatterns(int filter, const TIconIO& io)
{
    std::string masks;
    switch (filter) {
    // Filters 0 and 4 take their masks from the importers; filters 1 to 3 are fixed lists.
    case 0: io.BuildOpenFilter(0, nullptr, masks); break;
    case 1: masks = "*.ico;*.cur;*.ani"; break;
    case 2: masks = "*.icl"; break;
    case 3: masks = "*.dll;*.exe;*.cpl;*.ocx"; break;
    case 4: io.BuildOpenFilter(1, nullptr, masks); break;
    default: return {};
    }
    // The ";" added at the end makes the last mask end like the others, as MatchesPatterns
    // expects; "*.ICL" becomes "*.icl;".
    return Lowered(masks + ";");
}

bool MatchesPatterns(const std::filesystem::path& file, std::string_view patterns)
{
    std::string extension = Lowered(Trimmed(file.extension().string()));
    // "Foo.ICO" is searched as "*.ico;", so ".ic" never matches inside "*.ico;". A file with no
    // extension gives false.
    return !extension.empty() && patterns.find("*" + extension + ";") != std::string_view::npos;
}

void ScanIconFiles(const std::filesystem::path& folder, std::string_view patterns,
                   const std::function<bool()>& stopped, const std::function<void(const std::filesystem::path&)>& found)
{
    if (IsBlank(folder.string()) || IsBlank(patterns))
        return;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (stopped())
            return;
        // A separate error code lets an entry whose kind cannot be read be skipped without ending
        // the loop, which checks error.
        std::error_code kindError;
        if (it->is_regular_file(kindError) && MatchesPatterns(it->path(), patterns))
            files.push_back(it->path());
    }
    // The file system lists a folder in no useful order.
    std::ranges::stable_sort(files, [](const auto& a, const auto& b) {
        return LessIgnoringCase(a.filename().string(), b.filename().string());
    });
    for (const std::filesystem::path& file : files) {
        if (stopped())
            return;
        found(file);
    }
}

int ShownIconCount(const std::filesystem::path& file)
{
    // A file that reports no groups still shows 1.
    return std::max(CountFileIconGroups(file), 1);
}

bool FileColumnLess(int column, std::string_view a, std::string_view b)
{
    // Column 2 compares as numbers, so "9" comes before "10"; text that does not start with digits
    // counts as 0.
    return column == 2 ? Number(a) < Number(b) : LessIgnoringCase(a, b);
}
