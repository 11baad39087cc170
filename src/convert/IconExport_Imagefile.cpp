#include "convert/IconExport_Imagefile.h"

#include "common/Error.h"
#include "common/IniFile.h"
#include "common/Parallel.h"
#include "convert/ImageCoders.h"
#include "icon/IconKernel.h"

#include <algorithm>
#include <set>

namespace {
// The depth index of a bit count: 1 -> 0, 4 -> 2, 8 -> 3, 16 -> 4, 24 and 32 -> 5.
int DepthIndex(int bitCount)
{
    switch (bitCount) {
    case 1: return 0;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 24:
    case 32: return 5;
    default: return -1;
    }
}

// The formats whose files we write with an alpha channel.
bool KeepsAlpha(std::string_view extension)
{
    return extension == "PNG" || extension == "TIF" || extension == "TGA";
}
}

TIconExport_Imagefile::TIconExport_Imagefile(const TISeeImageIO& format)
{
    Extension = format.Extension;
    Extensions = format.Extensions;
    Description = format.Description;
}

void TIconExport_Imagefile::SetSaveOptions(TISeeBitmap&) {}

void TIconExport_Imagefile::ExportDrawn(const TIconResource& pages, int width, int height,
                                        const std::filesystem::path& path, const TISeeBitmap& saveOptions)
{
    std::uint8_t depths = 0, defaultIndex = 0;
    if (!TISeeBitmap::SavableDepths(Extension, depths, defaultIndex))
        Fail("Save not support this format");
    if (!pages.Pages.empty()) {
        const TIconPage& best = pages.Pages[std::size_t(FindBestPage(pages, width, height, 0))];
        // A PNG page saved as PNG at its own size would come out the same: its bytes are the file.
        if (best.Png && Extension == "PNG" && best.Width == width && best.Height == height) {
            if (int code = SaveCoderFile(path, {best.Bits, best.Size}); code != rcOk)
                Fail(ResultCodeMessage(code));
            return;
        }
    }
    int drawnWidth = width, drawnHeight = height, drawnBits = 0;
    std::optional<TIconPicture> picture = MakeIconFromResourceEx(pages, drawnWidth, drawnHeight, drawnBits);
    // Files that hold alpha keep a 32-bit page's transparency; the others show the icon
    // on white, not on the black of its masked pixels.
    bool withAlpha = drawnBits == 32 && KeepsAlpha(Extension);
    // Drawn at 32 bits either way (opaque white below the icon, or clear) and brought
    // to the file's depth afterwards. A picture with alpha at its own size is itself
    // what drawing it on clear would give.
    TISeeBitmap bitmap;
    if (withAlpha && picture && picture->Color.Width() == width && picture->Color.Height() == height) {
        static_cast<TBitmap&>(bitmap) = std::move(picture->Color);
    } else {
        bitmap.Assign(TBitmap(width, height, TPixelFormat::pf32bit));
        if (!withAlpha)
            for (int y = 0; y < height; ++y)
                std::fill_n(bitmap.Row(y), bitmap.Stride(), 0xFF);
        if (picture)
            DrawIconPicture(bitmap, {0, 0, width, height}, *picture);
    }
    if (!withAlpha) {
        int index = DepthIndex(drawnBits);
        if (index < 0 || !(depths & (1u << index)))
            index = defaultIndex;
        bitmap.SetPixelFormat(PixelFormatOfDepthIndex(index));
    }
    bitmap.JpegQuality = saveOptions.JpegQuality;
    bitmap.PnmStoredType = saveOptions.PnmStoredType;
    bitmap.TiffCompress = saveOptions.TiffCompress;
    if (!bitmap.SaveToFile(Extension, path))
        Fail(bitmap.ErrorText);
}

bool TIconExport_Imagefile::Export(const TQVIconList& list, std::span<const int> selection, bool oneSize, int width,
                                   int height, const std::filesystem::path& folder, const std::string& text,
                                   int& count)
{
    count = 0;
    return CatchAtEdge(LastError, [&] {
        // The files are named first, in order, as one export after the other would name
        // them; drawing and encoding, the costly part, then runs on every core.
        struct TJob {
            std::size_t Position; // of the icon in the selection
            TIconResource Pages;
            int Width, Height;
            std::filesystem::path Path;
        };
        std::vector<TJob> jobs;
        std::set<std::filesystem::path> reserved;
        for (std::size_t position = 0; position < selection.size(); ++position) {
            const TQVIcon& icon = *list.Items(selection[position]);
            int number = int(position) + 1;
            auto add = [&](TIconResource pages, int pageIndex, int pageWidth, int pageHeight) {
                auto path = MakeExportFileName(icon, folder, text, pageIndex, number, Extension, &reserved);
                reserved.insert(path);
                jobs.push_back({position, std::move(pages), pageWidth, pageHeight, std::move(path)});
            };
            if (oneSize) {
                add(icon.Resource(), -1, width, height);
            } else {
                // Each page is drawn by itself: asked for by its format, the kernel could
                // pick a deeper page of the same size.
                for (int page = 0; page < icon.ImageCount(); ++page) {
                    const TIconPage& format = icon.Resource().Pages[std::size_t(page)];
                    add(TIconResource{{format}}, page, format.Width, format.Height);
                }
            }
        }
        // Read once: the options live in the settings file.
        TISeeBitmap saveOptions;
        SetSaveOptions(saveOptions);
        StepsDone = 0;
        StepsTotal = int(jobs.size());
        std::size_t failed = RunInParallel(jobs.size(), [&](std::size_t i) {
            ExportDrawn(jobs[i].Pages, jobs[i].Width, jobs[i].Height, jobs[i].Path, saveOptions);
            StepsDone.fetch_add(1, std::memory_order_relaxed);
        }, LastError);
        if (failed == jobs.size()) {
            count = int(selection.size());
            return;
        }
        // As if the export had stopped there: files of the later jobs go again.
        for (std::size_t i = failed + 1; i < jobs.size(); ++i) {
            std::error_code ignored;
            std::filesystem::remove(jobs[i].Path, ignored);
        }
        count = int(jobs[failed].Position);
        Fail(LastError);
    });
}

TIconExport_WithOption::TIconExport_WithOption(const TISeeImageIO& format, std::filesystem::path optionsFile,
                                               std::string section, std::string key, int defaultValue)
    : TIconExport_Imagefile(format), optionsFile_(std::move(optionsFile)), section_(std::move(section)),
      key_(std::move(key)), default_(defaultValue)
{
    Flags = kHasOptions;
}

int TIconExport_WithOption::OptionValue() const
{
    return TIniFile(optionsFile_).ReadInteger(section_, key_, default_);
}

void TIconExport_WithOption::Configure()
{
    LastError.clear();
    int value = OptionValue();
    if (!OptionsDialog || !OptionsDialog(*this, value))
        return;
    TIniFile options(optionsFile_);
    options.WriteInteger(section_, key_, value);
    try {
        options.Save();
    } catch (const EVexilonError& error) {
        LastError = CutText(error.what());
    }
}

TIconExport_Jpeg::TIconExport_Jpeg(const TISeeImageIO& format, std::filesystem::path optionsFile)
    : TIconExport_WithOption(format, std::move(optionsFile), "PlugIn_Jpeg_SavePara", "Quality", 75)
{
}

void TIconExport_Jpeg::SetSaveOptions(TISeeBitmap& bitmap) { bitmap.JpegQuality = OptionValue(); }

TIconExport_Tiff::TIconExport_Tiff(const TISeeImageIO& format, std::filesystem::path optionsFile)
    : TIconExport_WithOption(format, std::move(optionsFile), "PlugIn_Tiff_SavePara", "Compress", 0)
{
}

// The stored choice is 0 for none, 1 for JPEG.
void TIconExport_Tiff::SetSaveOptions(TISeeBitmap& bitmap) { bitmap.TiffCompress = OptionValue() == 1 ? 4 : 0; }

TIconExport_Pbm::TIconExport_Pbm(const TISeeImageIO& format, std::filesystem::path optionsFile)
    : TIconExport_WithOption(format, std::move(optionsFile), "PlugIn_Pnm_SavePara", "StoredType", 0)
{
}

// The stored choice is 0 for text, 1 for binary; the bitmap counts the other way round.
void TIconExport_Pbm::SetSaveOptions(TISeeBitmap& bitmap) { bitmap.PnmStoredType = OptionValue() == 1 ? 0 : 1; }
