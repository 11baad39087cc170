/*
 * Maps the Save-as command tags to their dialog filters and exports one icon into exactly the file
 * name the user chose. The exporter writes into a freshly made scratch folder, the single file
 * found there is read through a mapped file and saved over the target in one step, and the folder
 * is deleted when the scratch object leaves scope, whether the export returned or threw.
 */
#include "convert/SaveAsFile.h"

#include "common/Error.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <system_error>

namespace {
// Tag 1 comes first, so SaveAsFormat's fallback to the first entry is the ICO format.
const TSaveAsFormat kFormats[] = {
    {1, "Icon (*.ICO)|*.ico", "ico"},
    {2, "Bitmap (*.BMP)|*.bmp", "bmp"},
    {3, "JPEG (*.JPG)|*.jpg", "jpg"},
    {4, "Portable Network Graphics (*.PNG)|*.png", "png"},
};

// A new, private folder for the exporter's file, gone with this object.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::filesystem::path& target)
    {
        std::error_code error;
        // mkdtemp rewrites the trailing XXXXXX in place and creates the folder, so the pattern
        // must be a writable buffer. The message names the target file rather than the folder,
        // because the user only knows the target.
        std::string pattern = (std::filesystem::temp_directory_path(error) / "vexilon-save-XXXXXX").string();
        if (error || !::mkdtemp(pattern.data()))
            Fail("Cannot create file \"" + target.string() + "\". " + std::strerror(errno));
        path_ = pattern;
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing, which matters when it runs
        // while a Fail exception unwinds.
        std::filesystem::remove_all(path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
}

const TSaveAsFormat& SaveAsFormat(int tag)
{
    for (const TSaveAsFormat& format : kFormats)
        if (format.Tag == tag)
            return format;
    return kFormats[0];
}

void ExportIconToFile(TIconExport& exporter, const TQVIconList& list, int index, bool oneSize, int width, int height,
                      const std::filesystem::path& fileName, const std::string& prefix)
{
    TScratchFolder scratch(fileName);
    const int selection[] = {index};
    int count = 0;
    if (!exporter.Export(list, selection, oneSize, width, height, scratch.Path(), prefix, count))
        Fail(exporter.LastError);
    std::error_code error;
    std::filesystem::path written;
    // Keeps the last entry seen. An iteration error stops the loop and leaves written empty unless
    // an entry was already found.
    for (std::filesystem::directory_iterator entry(scratch.Path(), error), end; !error && entry != end;
         entry.increment(error))
        written = entry->path();
    // Reached when the exporter reported success but left the folder empty.
    if (written.empty())
        Fail("Cannot create file \"" + fileName.string() + "\".");
    // Saved like a library, so the chosen file keeps its rights and links, and a long
    // name needs no room for a suffix.
    SaveFileAtomically(fileName, TMappedFile(written).Bytes());
}
