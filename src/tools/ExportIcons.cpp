/*
 * Works out, without a window, what the export dialog lists and remembers. The format list puts
 * ICO, ICL, BMP and JPG first and then every other exporter, and each format gets a caption. The
 * indexes of a range of icons are taken from the bound list. The folder history is read from and
 * written to the IconExport section of the settings, where Load caps and cleans what it reads and
 * Save writes all ten slots so that stale ones are blanked.
 */
#include "tools/ExportIcons.h"

#include "app/Config.h"
#include "common/Text.h"

#include <algorithm>

namespace {
const char* const kSection = "IconExport";
}

std::vector<TIconExport*> ExportFormatList(const TIconIO& io)
{
    std::vector<TIconExport*> formats;
    // An extension with no registered exporter is skipped, so the list may start with fewer than
    // four.
    for (const char* extension : {"ICO", "ICL", "BMP", "JPG"})
        if (TIconExport* exporter = io.FindExporter(extension))
            formats.push_back(exporter);
    // The pointer comparison keeps a preferred exporter, already listed above, from appearing a
    // second time.
    for (int i = 0; i < io.ExporterCount(); ++i)
        if (std::find(formats.begin(), formats.end(), io.Exporters(i)) == formats.end())
            formats.push_back(io.Exporters(i));
    return formats;
}

std::string ExportFormatCaption(const TIconExport& exporter)
{
    std::string extension = exporter.Extension;
    // The cast to unsigned char keeps toupper defined for bytes above 127; a Description "Icon"
    // with Extension "ico" gives "Icon (*.ICO)".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return exporter.Description + " (*." + extension + ")";
}

std::vector<int> ExportIndexes(TSPIconList2& items, TExportRange range)
{
    switch (range) {
    case TExportRange::All: {
        // A list of 3 icons gives {0, 1, 2}.
        std::vector<int> all(std::size_t(items.Count()));
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = int(i);
        return all;
    }
    case TExportRange::Selected: return items.GetSelectedIndexes();
    case TExportRange::Unselected: {
        // Inverting twice leaves the list's selection as it was, which is why items is not const.
        items.InvertSelection();
        std::vector<int> unselected = items.GetSelectedIndexes();
        items.InvertSelection();
        return unselected;
    }
    }
    // Reached only for a value outside the three named cases, and gives no indexes.
    return {};
}

void TExportHistory::Load(const TConfig& config)
{
    Folders.clear();
    // Only "HistPath0" to "HistPath9" are ever written; a damaged count must not make
    // the dialog ask for millions of keys.
    int count = std::clamp(config.GetInteger(kSection, "HistPathCount"), 0, int(kMaxFolders) + 1);
    for (int i = 0; i < count; ++i) {
        // Trimmed entries that are blank or repeat an earlier one are dropped, keeping the first
        // occurrence's position.
        std::string folder = Trimmed(config.GetString(kSection, "HistPath" + std::to_string(i)));
        if (!folder.empty() && std::find(Folders.begin(), Folders.end(), folder) == Folders.end())
            Folders.push_back(folder);
    }
    LastFolder = Trimmed(config.GetString(kSection, "HistPath"));
    FormatId = config.GetInteger(kSection, "FormatID");
}

void TExportHistory::Save(TConfig& config) const
{
    config.SetString(kSection, "HistPath", Trimmed(LastFolder));
    config.SetInteger(kSection, "HistPathCount", int(Folders.size()));
    // The settings keep ten entries; those past the history are emptied.
    for (std::size_t i = 0; i <= kMaxFolders; ++i)
        config.SetString(kSection, "HistPath" + std::to_string(i), i < Folders.size() ? Folders[i] : "");
    config.SetInteger(kSection, "FormatID", FormatId);
}

void TExportHistory::Add(const std::string& folder)
{
    // The comparison is exact, so a folder already listed stays where it is rather than moving to
    // the top.
    if (std::find(Folders.begin(), Folders.end(), folder) != Folders.end())
        return;
    Folders.insert(Folders.begin(), folder);
    // With nine folders listed, a new one goes in front and the ninth is dropped.
    if (Folders.size() > kMaxFolders)
        Folders.resize(kMaxFolders);
}
