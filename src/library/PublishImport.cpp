/*
 * Supports importing a publish library package. Free functions sort and choose the list rows, turn
 * a category into a path that can only go down, create its folders and pick an unused .icl name.
 * TPublishImport::Run reads the package header, decodes the whole package through
 * DecompressPublishLibrary into a temporary file, and then Unpack cuts each chosen entry out of
 * it. Progress runs from 0 to 70 while decoding and from 70 to 100 while unpacking, and each step
 * goes through Report. Percent, StatusText, LastError and Written hold the outcome for the caller.
 */
#include "library/PublishImport.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "common/Text.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
int CompareText(const std::string& a, const std::string& b)
{
    // A three-way result built from one less-than test in both directions, so equal-ignoring-case
    // texts give 0.
    return LessIgnoringCase(a, b) ? -1 : LessIgnoringCase(b, a) ? 1 : 0;
}

std::vector<std::string> Levels(const std::string& text)
{
    std::vector<std::string> levels;
    std::string level;
    // The appended backslash flushes the last level. For example, "A/./B\..\C" gives A, B, C: ".."
    // is dropped rather than climbing up.
    for (char c : text + '\\') {
        if (c != '\\' && c != '/') {
            level += c;
            continue;
        }
        if (!level.empty() && level != "." && level != "..")
            levels.push_back(level);
        level.clear();
    }
    return levels;
}

// The first character (of one to four UTF-8 bytes) kept, the rest in lower case.
std::string LowerAfterFirst(const std::string& name)
{
    std::string result = name;
    std::size_t i = 1;
    // Skips the UTF-8 continuation bytes of the first character so that it stays whole. Only ASCII
    // A-Z are lowered after it.
    while (i < result.size() && (static_cast<unsigned char>(result[i]) & 0xC0) == 0x80)
        ++i;
    for (; i < result.size(); ++i)
        if (result[i] >= 'A' && result[i] <= 'Z')
            result[i] = static_cast<char>(result[i] - 'A' + 'a');
    return result;
}

bool Taken(const fs::path& file)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as taken.
    return fs::symlink_status(file, error).type() != fs::file_type::not_found;
}

// A new, empty file in the temporary folder whose name begins with "SPL".
fs::path MakeTemporaryFile()
{
    std::string pattern = (fs::temp_directory_path() / "SPLXXXXXX").string();
    // mkstemp creates the file and writes the real name over the Xs in pattern, which is then
    // returned. The descriptor is closed because the file is reopened by path.
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        Fail("Cannot create a temporary file");
    close(descriptor);
    return pattern;
}
}

int ComparePublishRows(const TPublishLibraryItem& a, const TPublishLibraryItem& b, TPublishColumn column,
                       bool descending)
{
    int result = 0;
    switch (column) {
    case TPublishColumn::Category: result = CompareText(a.Category, b.Category); break;
    case TPublishColumn::Name: result = CompareText(a.Name, b.Name); break;
    case TPublishColumn::Collector: result = CompareText(a.Collector, b.Collector); break;
    // Gives -1, 0 or 1 without subtracting, so large counts cannot overflow.
    case TPublishColumn::Icons: result = (a.IconCount > b.IconCount) - (a.IconCount < b.IconCount); break;
    case TPublishColumn::FileName: result = CompareText(a.FileName, b.FileName); break;
    }
    return descending ? -result : result;
}

std::vector<int> ChosenPublishEntries(const std::vector<int>& rowEntries, const std::vector<bool>& rowSelected,
                                      bool selectedOnly)
{
    std::vector<int> chosen;
    for (std::size_t row = 0; row < rowEntries.size(); ++row)
        if (!selectedOnly || (row < rowSelected.size() && rowSelected[row]))
            chosen.push_back(rowEntries[row]);
    return chosen;
}

std::string SafePublishCategory(const std::string& category)
{
    std::string path;
    for (const std::string& level : Levels(category))
        path += '\\' + level;
    return path;
}

fs::path MakePublishFolder(const fs::path& libraryFolder, const std::string& safeCategory)
{
    fs::path folder = libraryFolder;
    for (const std::string& level : Levels(safeCategory))
        folder /= level;
    fs::path made;
    // Builds the path one component at a time. When create_directory fails, a folder that exists
    // anyway counts as made.
    for (const fs::path& part : folder) {
        made /= part;
        std::error_code error;
        if (fs::is_directory(made, error))
            continue;
        if (!fs::create_directory(made, error) && !fs::is_directory(made, error))
            Fail("Create folder " + made.string() + " failed");
    }
    return folder;
}

fs::path PublishTargetFile(const fs::path& folder, const std::string& fileName)
{
    std::vector<std::string> levels = Levels(fileName);
    // Example: "sub\Flags.ICO" gives "Flags", then "Flags.icl", or "Flags1.icl", "Flags2.icl" ...
    // while those names are taken. "MY FLAGS" becomes "My flags".
    std::string name = levels.empty() ? std::string() : levels.back();
    std::size_t dot = name.rfind('.');
    std::string base = Trimmed(dot == std::string::npos ? name : name.substr(0, dot));
    if (base.empty() || base == "." || base == "..")
        base = "Library";
    base = LowerAfterFirst(base);
    fs::path target = folder / (base + ".icl");
    for (int n = 1; Taken(target); ++n)
        target = folder / (base + std::to_string(n) + ".icl");
    return target;
}

TPublishImport::TPublishImport(fs::path packageFile, std::vector<int> chosen, fs::path libraryFolder)
    : Library(std::move(packageFile)), chosen_(std::move(chosen)), libraryFolder_(std::move(libraryFolder))
{
}

void TPublishImport::Report(const TPublishImportHooks& hooks, int percent, const std::string& text)
{
    // The decoding reports every kilobyte; only a change is worth showing.
    if (percent == Percent && text == StatusText)
        return;
    Percent = percent;
    StatusText = text;
    if (hooks.Report)
        hooks.Report(percent, text);
}

bool TPublishImport::Run(const TPublishImportHooks& hooks)
{
    // Cleared so that Written lists only this run's files.
    Written.clear();
    std::size_t headerSize = 0;
    if (!Library.ReadHeader(headerSize)) {
        LastError = Library.LastError;
        Report(hooks, 0, "This file is not Vexilon Publish Library");
        return false;
    }
    fs::path decoded;
    if (!CatchAtEdge(LastError, [&] { decoded = MakeTemporaryFile(); })) {
        Report(hooks, 0, "Decompress file failed");
        return false;
    }
    bool done = false;
    {
        // The block closes the stream before Unpack maps the file, so all decoded bytes are on
        // disk by then.
        std::ofstream output(decoded, std::ios::binary | std::ios::trunc);
        done = DecompressPublishLibrary(Library.FileName, headerSize, output, Library.DataSizeTotal(),
                                        [&](int percent, const std::string& text) { Report(hooks, percent, text); },
                                        stop_, LastError);
    }
    if (!done)
        Report(hooks, 0, "Decompress file failed");
    else if (!CatchAtEdge(LastError, [&] { Unpack(decoded, headerSize, hooks); })) {
        // 70 is where decoding ends, so the failure is shown at the unpacking stage.
        Report(hooks, 70, "Import libraries failed");
        done = false;
    } else {
        Report(hooks, 100, "Vexilon Publish Library [" + Library.Title + "] has already imported");
    }
    // Errors are ignored so that a leftover temporary file cannot turn a finished import into a
    // failure.
    std::error_code ignored;
    fs::remove(decoded, ignored);
    return done;
}

void TPublishImport::Unpack(const fs::path& decoded, std::size_t headerSize, const TPublishImportHooks& hooks)
{
    const int count = Library.Count();
    // One flag per entry position. Positions out of range are ignored, and duplicates mark the
    // same entry once.
    std::vector<bool> chosen(static_cast<std::size_t>(count));
    for (int position : chosen_)
        if (position >= 0 && position < count)
            chosen[static_cast<std::size_t>(position)] = true;
    TMappedFile file(decoded);
    TByteReader reader(file.Bytes(), "The decompressed publish library is incomplete");
    // The decoded file starts with a copy of the header, and the entries' data follow back to back
    // in entry order. Skipped entries must still advance the position.
    std::size_t position = headerSize;
    for (int i = 0; i < count; ++i) {
        const TPublishLibraryItem& item = Library.Item(i);
        auto size = static_cast<std::size_t>(item.DataSize);
        if (!chosen[static_cast<std::size_t>(i)] || size == 0) {
            position += size;
            continue;
        }
        // Example with 3 entries: i = 0 gives 80, i = 1 gives 90 and i = 2 gives 100, by integer
        // division.
        Report(hooks, std::min(100, (i * 30 + 30) / count + 70), "Library [" + item.Name + "] has already imported");
        std::string category = SafePublishCategory(item.Category);
        fs::path target = PublishTargetFile(MakePublishFolder(libraryFolder_, category), item.FileName);
        SaveFileAtomically(target, reader.BytesAt(position, size));
        position += size;
        Written.push_back(target);
        if (hooks.AddLibraryToFolder)
            hooks.AddLibraryToFolder(target, category);
    }
}
