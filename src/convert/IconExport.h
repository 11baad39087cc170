#pragma once
// TIconExport: the base of the exporter plug-ins, and the naming of exported files.
#include "icon/QVIconList.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

class TIconExport {
public:
    static constexpr int kHasOptions = 1;

    virtual ~TIconExport() = default;

    std::string Extension;               // without the dot; exporters are found by it
    std::vector<std::string> Extensions; // further extensions of the format
    std::string Description;
    std::string LastError;
    int Flags = 0;
    // How far a running export has come, for another thread to show: StepsDone of
    // StepsTotal files. StepsTotal stays 0 for an export written in one go.
    std::atomic<int> StepsDone{0}, StepsTotal{0};

    // Shows the exporter's options and stores them; a store that fails leaves LastError.
    virtual void Configure() {}
    // Exports the selected icons (indexes into the list, in selection order). text is
    // the name prefix for exporters that write a file per icon, the target file for
    // library exporters. count is how many were exported, also after a failure.
    virtual bool Export(const TQVIconList& list, std::span<const int> selection, bool oneSize, int width, int height,
                        const std::filesystem::path& folder, const std::string& text, int& count) = 0;
};

// Creates every missing folder along the path.
bool ForceFolders(const std::filesystem::path& path);

// A path in folder for one exported icon, or for one of its pages when pageIndex is
// a page of the icon, that does not exist yet: the icon's name cut to the characters
// "!" to "~" that file names allow, or prefix + number when nothing is left; then
// "_W_H_depth" for a page; then "_1", "_2", ... while the name is taken (by a file, or
// in reserved: names given out for files not written yet). Creates the folder when it
// is missing.
std::filesystem::path MakeExportFileName(const TQVIcon& icon, const std::filesystem::path& folder,
                                         const std::string& prefix, int pageIndex, int number,
                                         const std::string& extension,
                                         const std::set<std::filesystem::path>* reserved = nullptr);
