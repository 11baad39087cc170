#pragma once
// The exporters to picture files: a file per icon at one size, or a file per page.
// The JPEG, TIFF and PNM exporters keep one option each in the options file.
#include "convert/IconExport.h"
#include "convert/ISeeBitmap.h"

#include <functional>

class TIconExport_Imagefile : public TIconExport {
public:
    explicit TIconExport_Imagefile(const TISeeImageIO& format);
    bool Export(const TQVIconList& list, std::span<const int> selection, bool oneSize, int width, int height,
                const std::filesystem::path& folder, const std::string& text, int& count) override;
    virtual void SetSaveOptions(TISeeBitmap& bitmap);

protected:
    // Draws the deepest of the pages that best fits width x height and saves it at the
    // depth the format allows for that page: a 32-bit page with its alpha where the
    // format holds alpha, otherwise on white.
    // saveOptions: a bitmap that SetSaveOptions was given, once for the whole export.
    void ExportDrawn(const TIconResource& pages, int width, int height, const std::filesystem::path& path,
                     const TISeeBitmap& saveOptions);
};

// One integer option in a section of the options file.
class TIconExport_WithOption : public TIconExport_Imagefile {
public:
    // Shows the options dialog with the value; true with the new value when confirmed.
    using TOptionsDialog = std::function<bool(TIconExport& exporter, int& value)>;

    TIconExport_WithOption(const TISeeImageIO& format, std::filesystem::path optionsFile, std::string section,
                           std::string key, int defaultValue);
    void Configure() override;
    int OptionValue() const;

    TOptionsDialog OptionsDialog;

protected:
    std::filesystem::path optionsFile_;
    std::string section_, key_;
    int default_;
};

class TIconExport_Jpeg : public TIconExport_WithOption {
public:
    TIconExport_Jpeg(const TISeeImageIO& format, std::filesystem::path optionsFile);
    void SetSaveOptions(TISeeBitmap& bitmap) override;
};

class TIconExport_Tiff : public TIconExport_WithOption {
public:
    TIconExport_Tiff(const TISeeImageIO& format, std::filesystem::path optionsFile);
    void SetSaveOptions(TISeeBitmap& bitmap) override;
};

class TIconExport_Pbm : public TIconExport_WithOption {
public:
    TIconExport_Pbm(const TISeeImageIO& format, std::filesystem::path optionsFile);
    void SetSaveOptions(TISeeBitmap& bitmap) override;
};
