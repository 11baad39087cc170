/*
 * TIconIO owns the importer and exporter plug-ins and routes files to them. Initialize must run
 * first: it builds the fixed icon importers and exporters, then one picture importer and exporter
 * per readable or writable format-table entry, skipping ICO and CUR. A file's importer is found by
 * its extension, else by its first bytes. ImportFile then either pulls pictures one by one into
 * new icons or lets the importer fill the list itself. BuildOpenFilter turns the importers into an
 * open-dialog filter string.
 */
#include "convert/IconIO.h"

#include "common/Error.h"
#include "common/Text.h"
#include "convert/FileSignatures.h"
#include "convert/IconExport_Icl.h"
#include "convert/IconExport_Icon.h"
#include "convert/IconExport_Imagefile.h"
#include "convert/IconImport_Apps.h"
#include "convert/IconImport_Icl.h"
#include "convert/IconImport_Icon.h"
#include "convert/IconImport_Ilb.h"
#include "convert/IconImport_Imagefile.h"
#include "convert/IconImport_ScnCap.h"
#include "convert/ImageFormats.h"
#include "platform/MappedFile.h"

namespace {
bool MatchesExtension(std::string_view wanted, const std::string& extension)
{
    // Matches case-insensitively, with or without a leading dot: "png" and ".PNG" both match
    // "PNG".
    return SameTextIgnoringCase(wanted, extension) || (wanted.size() == extension.size() + 1 && wanted.front() == '.' &&
                                                SameTextIgnoringCase(wanted.substr(1), extension));
}
}

void TIconIO::Initialize(const std::filesystem::path& optionsFile)
{
    optionsFile_ = optionsFile;
    importers_.clear();
    exporters_.clear();
    // The screen capture, ICL and ILB importers are also kept as raw pointers. These stay valid
    // until the next Initialize clears importers_.
    auto screenCapture = std::make_unique<TIconImport_ScnCap>();
    screenCapture_ = screenCapture.get();
    importers_.push_back(std::move(screenCapture));
    importers_.push_back(std::make_unique<TIconImport_Icon>());
    importers_.push_back(std::make_unique<TIconImport_Apps>());
    importers_.push_back(std::make_unique<TIconImport_Icl>());
    icl_ = importers_.back().get();
    importers_.push_back(std::make_unique<TIconImport_Ilb>());
    ilb_ = importers_.back().get();
    exporters_.push_back(std::make_unique<TIconExport_Icon>());
    exporters_.push_back(std::make_unique<TIconExport_Icl>());
    // Push order is the search order of FindImporter and FindExporter, so for an extension claimed
    // twice the earlier plug-in wins.
    for (const TISeeImageIO& format : ImageFormatTable()) {
        if (SameTextIgnoringCase(format.Extension, "ICO") || SameTextIgnoringCase(format.Extension, "CUR"))
            continue;
        if (format.Reader)
            importers_.push_back(std::make_unique<TIconImport_Imagefile>(format));
        if (!format.Writer)
            continue;
        // Only these three formats get an exporter with an option in the options file; the rest
        // use the plain picture exporter.
        if (format.Extension == "JPG")
            exporters_.push_back(std::make_unique<TIconExport_Jpeg>(format, optionsFile));
        else if (format.Extension == "TIF")
            exporters_.push_back(std::make_unique<TIconExport_Tiff>(format, optionsFile));
        else if (format.Extension == "PBM")
            exporters_.push_back(std::make_unique<TIconExport_Pbm>(format, optionsFile));
        else
            exporters_.push_back(std::make_unique<TIconExport_Imagefile>(format));
    }
}

TIconImport* TIconIO::FindImporter(std::string_view extension) const
{
    if (extension.empty())
        return nullptr;
    for (const auto& importer : importers_) {
        // An importer with an empty main extension can still match by one of its further
        // extensions.
        if (!importer->Extension.empty() && MatchesExtension(extension, importer->Extension))
            return importer.get();
        for (const std::string& further : importer->Extensions)
            if (MatchesExtension(extension, further))
                return importer.get();
    }
    return nullptr;
}

TIconImport* TIconIO::FindImporterByContent(const std::filesystem::path& fileName) const
{
    RequireRegularFile(fileName); // a FIFO or a device says so, not "Not support this file."
    std::vector<std::uint8_t> head;
    try {
        head = ReadFileHead(fileName, kSignatureBytes);
    } catch (const EVexilonError&) {
        return nullptr;
    }
    // An unmatched signature gives an empty extension, which FindImporter answers with nullptr.
    return FindImporter(ExtensionBySignature(head));
}

TIconImport* TIconIO::ImporterForFile(const std::filesystem::path& fileName) const
{
    std::string extension = fileName.extension().string();
    // path::extension includes the dot, so it is cut off. A file with no extension gets an empty
    // string, which FindImporter rejects, so it goes straight to the content check.
    TIconImport* importer = FindImporter(extension.empty() ? extension : extension.substr(1));
    if (!importer)
        importer = FindImporterByContent(fileName);
    if (!importer)
        Fail("Not support this file.");
    return importer;
}

TIconExport* TIconIO::FindExporter(std::string_view extension) const
{
    if (extension.empty())
        return nullptr;
    for (const auto& exporter : exporters_)
        if (MatchesExtension(extension, exporter->Extension))
            return exporter.get();
    return nullptr;
}

bool TIconIO::ImportFile(TQVIconList& list, const std::filesystem::path& fileName, int& count)
{
    count = 0;
    return CatchAtEdge(LastError, [&] {
        TIconImport* importer = ImporterForFile(fileName);
        // Picture sources are called twice over. The first call, given no bitmap, leaves in
        // pictures the count the loop runs to. Each later call fetches the bitmap at one index.
        if (importer->Flags & TIconImport::kImageSource) {
            int pictures = 0;
            if (!importer->GetImage(fileName, pictures, nullptr))
                Fail(importer->LastError);
            std::string base = fileName.stem().string();
            for (int index = 0; index < pictures; ++index) {
                TBitmap bitmap;
                int at = index;
                if (!importer->GetImage(fileName, at, &bitmap))
                    Fail(importer->LastError);
                auto icon = std::make_unique<TQVIcon>();
                if (!icon->AddImageFromBitmap(bitmap, false, 0, 0, false, 0, 0))
                    Fail(icon->LastError());
                // Multi-picture sources name each icon after the file stem plus a 1-based index,
                // e.g. anim_1, anim_2; single-picture sources use the stem alone.
                icon->SetName(importer->Flags & TIconImport::kMultiPicture ? base + "_" + std::to_string(index + 1)
                                                                           : base);
                list.Add(std::move(icon));
                ++count;
            }
        } else if (importer->Flags & TIconImport::kDirectImport) {
            if (!importer->Import(list, fileName, count))
                Fail(importer->LastError);
        }
    });
}

// A file that fails adds nothing to total and does not stop the rest; the result is true
// regardless.
bool TIconIO::ImportFiles(TQVIconList& list, const std::vector<std::filesystem::path>& fileNames, int& total)
{
    total = 0;
    for (const auto& fileName : fileNames) {
        int count = 0;
        if (ImportFile(list, fileName, count))
            total += count;
    }
    return true;
}

std::string TIconIO::BuildOpenFilter(int kind, const TIconImport* only, std::string& masks) const
{
    std::string parts;
    masks.clear();
    int taken = 0;
    for (const auto& importer : importers_) {
        bool source = importer->Flags & TIconImport::kImageSource;
        // kind 1 keeps only picture sources, kind 2 only the others, and any other kind keeps all.
        // A non-null only narrows the list to that one importer.
        if ((only && importer.get() != only) || (kind == 1 && !source) || (kind == 2 && source))
            continue;
        // Importers without a main extension are left out, even if they have further extensions.
        if (importer->Extension.empty())
            continue;
        std::string described = importer->Description + " (*." + importer->Extension;
        std::string patterns = "*." + importer->Extension;
        for (const std::string& further : importer->Extensions) {
            described += ",*." + further;
            patterns += ";*." + further;
        }
        // Each entry reads "Description (*.A,*.B)|*.A;*.B", and masks gathers every pattern joined
        // by ';'.
        parts += (taken ? "|" : "") + described + ")|" + patterns;
        masks += (taken ? ";" : "") + patterns;
        ++taken;
    }
    // With two or more entries, an "All support files" entry covering every mask is put first;
    // with a single entry it would only repeat that entry.
    return taken >= 2 ? "All support files|" + masks + "|" + parts : parts;
}
