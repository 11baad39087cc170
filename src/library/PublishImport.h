#pragma once
// The import of a publish library: which entries the user chose, where each library
// lands under the library folder, and the job that decodes the package and unpacks
// the chosen libraries (run on a worker thread by the progress window).
#include "library/PublishLibrary.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The columns of the import list, and their order rule: "Icons" by number, the others
// by text without regard to case; descending negates.
enum class TPublishColumn { Category, Name, Collector, Icons, FileName };
int ComparePublishRows(const TPublishLibraryItem& a, const TPublishLibraryItem& b, TPublishColumn column,
                       bool descending);

// The entry positions to import, in row order: every row's entry, or with
// selectedOnly only the selected rows' entries.
std::vector<int> ChosenPublishEntries(const std::vector<int>& rowEntries, const std::vector<bool>& rowSelected,
                                      bool selectedOnly);

// A package's category as a folder path of the tree ("\A\B"): backslashes and
// slashes separate the levels; empty levels, "." and ".." are dropped, so the path
// can only go down. "" for the root.
std::string SafePublishCategory(const std::string& category);

// The folder of a category under the library folder, each missing level created in
// turn; throws "Create folder %s failed" with the path up to the failing level.
std::filesystem::path MakePublishFolder(const std::filesystem::path& libraryFolder, const std::string& safeCategory);

// The file an entry is unpacked to: the last part of its file name (after any slash
// or backslash; "Library" when nothing usable is left), the extension replaced by
// ".icl", the first character kept and the rest in lower case, numbered name1.icl,
// name2.icl ... while a file (or link) of that name is there.
std::filesystem::path PublishTargetFile(const std::filesystem::path& folder, const std::string& fileName);

struct TPublishImportHooks {
    // Each change of percent or status text.
    std::function<void(int percent, const std::string& text)> Report;
    // A library written: its file and its tree folder path.
    std::function<void(const std::filesystem::path& file, const std::string& folderPath)> AddLibraryToFolder;
};

class TPublishImport {
public:
    TPublishImport(std::filesystem::path packageFile, std::vector<int> chosen, std::filesystem::path libraryFolder);

    // Decodes the package into a temporary file ("SPL..." in the temporary folder) and
    // unpacks the chosen entries in file order. False on failure or stop: the status
    // text is the failure's ("This file is not Vexilon Publish Library", "Decompress
    // file failed", "Import libraries failed") and LastError its reason. The temporary
    // file goes in every case.
    bool Run(const TPublishImportHooks& hooks);
    // Honoured while decoding; the unpacking, once begun, runs to its end.
    void RequestStop() { stop_ = true; }
    bool Stopped() const { return stop_; }

    TPublishIconLibrary Library;
    int Percent = 0;
    std::string StatusText;
    std::string LastError;
    std::vector<std::filesystem::path> Written;

private:
    void Report(const TPublishImportHooks& hooks, int percent, const std::string& text);
    void Unpack(const std::filesystem::path& decoded, std::size_t headerSize, const TPublishImportHooks& hooks);

    std::vector<int> chosen_;
    std::filesystem::path libraryFolder_;
    std::atomic<bool> stop_{false};
};
