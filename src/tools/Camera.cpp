/*
 * Gives the save dialog its writable formats and default file, and writes a resampled picture. The
 * extension text links these steps: it names the format for SavableDepths and SaveToFile, and it
 * becomes the file's lower-case suffix.
 */
#include "tools/Camera.h"

#include "common/Error.h"
#include "common/Text.h"
#include "convert/ISeeBitmap.h"
#include "convert/IconExport.h"
#include "icon/Resample.h"

#include <algorithm>

namespace {
std::string LowerCase(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}

std::vector<const TISeeImageIO*> CameraFormats()
{
    std::vector<const TISeeImageIO*> formats;
    for (const TISeeImageIO& format : ImageFormatTable())
        if (format.Writer)
            formats.push_back(&format);
    return formats;
}

std::filesystem::path CameraTargetFile(const std::filesystem::path& folder, const std::filesystem::path& library,
                                       const std::string& extension)
{
    // For example, folder /a, library /b/Icons.icl and extension BMP give /a/Icons.bmp.
    std::filesystem::path name = library.empty() ? std::filesystem::path("Untitled") : library.filename();
    return WithCameraExtension(folder / name, extension);
}

std::filesystem::path WithCameraExtension(const std::filesystem::path& target, const std::string& extension)
{
    if (IsBlank(target.string()))
        return target;
    std::filesystem::path changed = target;
    return changed.replace_extension("." + LowerCase(Trimmed(extension)));
}

void SaveCameraPicture(const TBitmap& picture, int width, int height, const std::string& extension,
                       const std::filesystem::path& file)
{
    std::uint8_t depths = 0, depthIndex = 0;
    // SavableDepths sets depthIndex, which picks the pixel format below; an unknown extension
    // throws before anything is written.
    if (!TISeeBitmap::SavableDepths(Trimmed(extension), depths, depthIndex))
        Fail("Save not support this format");
    TISeeBitmap work;
    work.Assign(ResampleBitmap(picture, width, height));
    work.SetPixelFormat(PixelFormatOfDepthIndex(depthIndex));
    // Folders are created only after the format has been accepted.
    ForceFolders(file.parent_path());
    if (!work.SaveToFile(Trimmed(extension), file))
        Fail(work.ErrorText);
}
