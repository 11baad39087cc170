#pragma once
// TIconIO: the one registry of import and export plug-ins. It finds the plug-in for a
// file by its extension, imports files into icon lists and builds open filters.
#include "convert/IconExport.h"
#include "convert/IconImport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIconImport_ScnCap;

class TIconIO {
public:
    std::string LastError;

    // Registers the built-in plug-ins, then one per picture format; the exporters with
    // options keep them in the options file.
    void Initialize(const std::filesystem::path& optionsFile);

    int ImporterCount() const { return static_cast<int>(importers_.size()); }
    TIconImport* Importers(int index) const { return importers_[std::size_t(index)].get(); }
    int ExporterCount() const { return static_cast<int>(exporters_.size()); }
    TIconExport* Exporters(int index) const { return exporters_[std::size_t(index)].get(); }
    TIconImport_ScnCap* ScreenCaptureImporter() const { return screenCapture_; }
    TIconImport* IclImporter() const { return icl_; }
    TIconImport* IlbImporter() const { return ilb_; }

    // By main or further extension, letter case ignored, with or without the dot.
    TIconImport* FindImporter(std::string_view extension) const;
    // By the signature in the file's first bytes; none when nothing matches or the
    // file cannot be read. Throws when the file is there but not a regular file.
    TIconImport* FindImporterByContent(const std::filesystem::path& fileName) const;
    // By the file's extension or, when no importer has it, by its content. Throws when
    // neither finds one.
    TIconImport* ImporterForFile(const std::filesystem::path& fileName) const;
    // By main extension only.
    TIconExport* FindExporter(std::string_view extension) const;

    // With the importer of the file's extension or, when no importer has it, of its
    // content.
    bool ImportFile(TQVIconList& list, const std::filesystem::path& fileName, int& count);
    // Imports each file; one that fails does not stop the others nor fail the whole.
    bool ImportFiles(TQVIconList& list, const std::vector<std::filesystem::path>& fileNames, int& total);

    // kind 0: all importers, 1: picture sources only, 2: all but picture sources; with
    // a plug-in given, that plug-in alone. masks receives every "*.EXT" of the filter.
    std::string BuildOpenFilter(int kind, const TIconImport* only, std::string& masks) const;

private:
    std::filesystem::path optionsFile_;
    std::vector<std::unique_ptr<TIconImport>> importers_;
    std::vector<std::unique_ptr<TIconExport>> exporters_;
    TIconImport_ScnCap* screenCapture_ = nullptr;
    TIconImport* icl_ = nullptr;
    TIconImport* ilb_ = nullptr;
};
