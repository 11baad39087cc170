#include "app/IconSaveCommands.h"

#include "common/Error.h"

namespace {
// The exporter names the file after the icon; while it writes, the icon carries the
// name of the chosen file. Name and modified state come back however the save ends.
class TNameLoan {
public:
    TNameLoan(TQVIcon& icon, const std::string& name) : icon_(icon), name_(icon.Name()), modified_(icon.Modified)
    {
        icon_.SetName(name);
    }
    ~TNameLoan()
    {
        icon_.SetName(name_);
        icon_.Modified = modified_;
    }
    TNameLoan(const TNameLoan&) = delete;
    TNameLoan& operator=(const TNameLoan&) = delete;

private:
    TQVIcon& icon_;
    std::string name_;
    bool modified_;
};

// The page with the most pixels, the deepest of those.
const TIconPage& LargestPage(const TQVIcon& icon)
{
    if (icon.ImageCount() == 0)
        Fail("The icon \"" + icon.Name() + "\" has no image.");
    const auto& pages = icon.Resource().Pages;
    const TIconPage* best = &pages.front();
    for (const TIconPage& page : pages)
        if (std::pair(page.Width * page.Height, page.BitCount) > std::pair(best->Width * best->Height, best->BitCount))
            best = &page;
    return *best;
}
}

bool TIconSaveCommands::SaveIcon(TQVIconList& list, int index, const std::filesystem::path& fileName, int tag,
                                 const std::string& prefix)
{
    const TSaveAsFormat& format = SaveAsFormat(tag);
    TIconExport* exporter = io_.FindExporter(format.Extension);
    if (!exporter)
        return true;
    TQVIcon& icon = *list.Items(index);
    return CatchAtEdge(LastError, [&] {
        // A picture holds one page; the whole icon goes only into an icon file.
        bool oneSize = tag != 1;
        int width = 0, height = 0;
        if (oneSize) {
            const TIconPage& page = LargestPage(icon);
            width = page.Width;
            height = page.Height;
        }
        TNameLoan loan(icon, fileName.stem().string());
        ExportIconToFile(*exporter, list, index, oneSize, width, height, fileName, prefix);
    });
}

bool TIconSaveCommands::SaveIcons(const TQVIconList& list, std::span<const int> selection,
                                  const std::filesystem::path& folder, int tag, const std::string& prefix)
{
    TIconExport* exporter = io_.FindExporter(SaveAsFormat(tag).Extension);
    if (!exporter)
        return true;
    int count = 0;
    if (exporter->Export(list, selection, false, 0, 0, folder, prefix, count))
        return true;
    LastError = exporter->LastError;
    return false;
}
