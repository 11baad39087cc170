#pragma once
// What the export dialog decides without a window: the list of formats, the icons of
// a range, and the folder history it keeps in the settings.
#include "convert/IconIO.h"
#include "views/SPIconList2.h"

#include <string>
#include <vector>

class TConfig;

// The exporters as the export dialog lists them: ICO, ICL, BMP and JPG (each when
// registered), then every other exporter in registration order.
std::vector<TIconExport*> ExportFormatList(const TIconIO& io);
// "Description (*.EXT)".
std::string ExportFormatCaption(const TIconExport& exporter);

enum class TExportRange { All, Selected, Unselected };

// The bound list's indexes of the range's icons: All in list order, Selected and
// Unselected in item order. Any number of icons.
std::vector<int> ExportIndexes(TSPIconList2& items, TExportRange range);

// The target folders exported to, newest first, and the last choices of the dialog.
struct TExportHistory {
    static constexpr std::size_t kMaxFolders = 9;

    std::vector<std::string> Folders;
    std::string LastFolder; // the target folder when the dialog last closed
    int FormatId = 0;       // the position of the chosen format in ExportFormatList

    // Blank and repeated entries are left out.
    void Load(const TConfig& config);
    void Save(TConfig& config) const;
    // A folder not listed yet goes on top; the oldest beyond nine go.
    void Add(const std::string& folder);
};
