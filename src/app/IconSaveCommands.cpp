#include "app/IconSaveCommands.h"

#include "common/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {
const TSaveAsFormat kFormats[] = {
    {1, "Icon (*.ICO)|*.ico", "ico"},
    {2, "Bitmap (*.BMP)|*.bmp", "bmp"},
    {3, "JPEG (*.JPG)|*.jpg", "jpg"},
    {4, "Portable Network Graphics (*.PNG)|*.png", "png"},
};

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

// A new, empty folder beside the target, gone with this object, so the exporter's
// file can be renamed over the target in one step.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::filesystem::path& target)
    {
        std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            Fail("Cannot create file \"" + target.string() + "\". " + std::strerror(errno));
        path_ = pattern;
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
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

const TSaveAsFormat& SaveAsFormat(int tag)
{
    for (const TSaveAsFormat& format : kFormats)
        if (format.Tag == tag)
            return format;
    return kFormats[0];
}

bool TIconSaveCommands::SaveIcon(TQVIconList& list, int index, const std::filesystem::path& fileName, int tag,
                                 const std::string& prefix)
{
    const TSaveAsFormat& format = SaveAsFormat(tag);
    TIconExport* exporter = io_.FindExporter(format.Extension);
    if (!exporter)
        return true;
    TQVIcon& icon = *list.Items(index);
    TNameLoan loan(icon, fileName.stem().string());
    return CatchAtEdge(LastError, [&] {
        // A picture holds one page; the whole icon goes only into an icon file.
        bool oneSize = tag != 1;
        int width = 0, height = 0;
        if (oneSize) {
            const TIconPage& page = LargestPage(icon);
            width = page.Width;
            height = page.Height;
        }
        TScratchFolder scratch(fileName);
        const int selection[] = {index};
        int count = 0;
        if (!exporter->Export(list, selection, oneSize, width, height, scratch.Path(), prefix, count))
            Fail(exporter->LastError);
        std::error_code error;
        std::filesystem::path written;
        for (std::filesystem::directory_iterator entry(scratch.Path(), error), end; !error && entry != end;
             entry.increment(error))
            written = entry->path();
        if (written.empty())
            Fail("Cannot create file \"" + fileName.string() + "\".");
        std::filesystem::rename(written, fileName, error);
        if (error)
            Fail("Cannot create file \"" + fileName.string() + "\". " + error.message());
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
