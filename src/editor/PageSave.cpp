/*
 * Saves one page of an icon through the exporter for an extension: the page becomes a one-page
 * icon named after the target, the exporter writes it into a scratch folder beside the target, and
 * the file it wrote is renamed to the chosen name. The folder is removed when the save ends,
 * whether it succeeded or failed.
 */
#include "editor/PageSave.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <stdlib.h>

namespace {
// A folder of its own beside the target, gone at the end of the save.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::filesystem::path& beside)
    {
        std::filesystem::path parent = beside.parent_path().empty() ? "." : beside.parent_path();
        // A hidden folder in the target's own directory, such as .page.png.XXXXXX beside page.png,
        // keeps the later rename on one file system.
        std::string pattern = (parent / ("." + beside.filename().string() + ".XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            Fail("Cannot create file \"" + beside.string() + "\". " + std::strerror(errno));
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
}

TPageSaveFormat PageSaveFormat(int tag)
{
    // Tags 2 to 4 pick a picture format; any other tag means ICO.
    switch (tag) {
    case 2: return {"Bitmap (*.BMP)|*.bmp", "bmp"};
    case 3: return {"JPEG (*.JPG)|*.jpg", "jpg"};
    case 4: return {"Portable Network Graphics (*.PNG)|*.png", "png"};
    default: return {"Icon (*.ICO)|*.ico", "ico"};
    }
}

bool SavePageToFile(const TQVIcon& icon, int page, const TIconIO& io, const std::string& extension,
                    const std::filesystem::path& fileName, std::string& error)
{
    return CatchAtEdge(error, [&] {
        TIconExport* exporter = io.FindExporter(extension);
        // An extension without an exporter fails with an empty message.
        if (!exporter)
            Fail("");
        TQVIconList list;
        auto single = std::make_unique<TQVIcon>();
        if (!single->AddImage({icon.ImageBits(page), icon.ImageSize(page)}))
            Fail(single->LastError());
        single->SetName(fileName.stem().string());
        list.Add(std::move(single));
        // The plug-ins name their files after the icon (and a picture file after the
        // page's format too); the one file written lands under the chosen name.
        TScratchFolder scratch(fileName);
        const int selection[] = {0};
        int count = 0;
        if (!exporter->Export(list, selection, false, 0, 0, scratch.Path(), "Page", count))
            Fail(exporter->LastError);
        // The first entry the directory iterator yields is taken as the written file.
        std::filesystem::directory_iterator written(scratch.Path());
        if (written == std::filesystem::directory_iterator())
            Fail("Cannot create file \"" + fileName.string() + "\".");
        std::error_code renameError;
        // On POSIX, rename replaces an existing file of that name.
        std::filesystem::rename(written->path(), fileName, renameError);
        if (renameError)
            Fail("Cannot create file \"" + fileName.string() + "\". " + renameError.message());
    });
}
