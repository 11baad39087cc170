#pragma once
// The files of one folder that can hold icons, as the Folders tab lists them: the
// five filters and their extension lists, the whole-extension match, the scan of the
// folder itself (not its sub-folders), the icon count a row shows and the order of
// the list's columns.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class TIconIO;

// 0 every importer's extensions, 1 icon and cursor files, 2 icon libraries, 3 programs
// and libraries, 4 the picture importers' extensions.
constexpr int kIconFileFilterCount = 5;

// The filter's pattern list in lower case, each pattern "*.ext;"; empty for an index
// out of range.
std::string IconFilePatterns(int filter, const TIconIO& io);

// True when the file's extension, trimmed and lowered, is a whole entry of the
// pattern list (".icon" does not match "*.ico;").
bool MatchesPatterns(const std::filesystem::path& file, std::string_view patterns);

// Hands each regular file of the folder that matches the patterns to found, by name
// without regard to case. Sub-folders are skipped, not entered. stopped is asked
// before each entry; the scan ends as soon as it answers true. A blank folder or
// pattern list, or a folder that cannot be read, gives nothing.
void ScanIconFiles(const std::filesystem::path& folder, std::string_view patterns,
                   const std::function<bool()>& stopped, const std::function<void(const std::filesystem::path&)>& found);

// The icon count a file's row shows: the icon groups of a program, library or ICL
// file, and 1 for every other file (an icon, a cursor, a picture).
int ShownIconCount(const std::filesystem::path& file);

// The order of the list's columns: 0 file names and 1 type names without regard to
// case, 2 icon counts as numbers.
bool FileColumnLess(int column, std::string_view a, std::string_view b);
