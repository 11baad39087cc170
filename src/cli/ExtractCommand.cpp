#include "cli/Commands.h"

#include "convert/IconIO.h"
#include "tools/IconBatch.h"

#include <numeric>

namespace fs = std::filesystem;

namespace {
// A library named after its source that this run has not written yet: sources of one
// name in several folders each get their own.
fs::path FreeLibraryName(const fs::path& folder, const std::string& base)
{
    fs::path name = folder / (base + ".icl");
    for (int number = 1; fs::exists(name); ++number)
        name = folder / (base + "_" + std::to_string(number) + ".icl");
    return name;
}

// Writes every icon of the list, named after the source file; prints how many.
bool ExportIcons(TIconExport& exporter, const TExtractOptions& options, const fs::path& source,
                 const TQVIconList& list, std::ostream& out, std::ostream& err)
{
    std::vector<int> all(std::size_t(list.Count()));
    std::iota(all.begin(), all.end(), 0);
    int count = 0;
    std::string base = source.stem().string();
    // A library exporter writes one file, named after the source; the others a file per icon.
    std::string text = exporter.Extension == "ICL" ? FreeLibraryName(options.Folder, base).string() : base;
    bool ok = exporter.Export(list, all, options.OneSize, options.Width, options.Height, options.Folder, text, count);
    if (!ok)
        err << "vxicon: " << source.string() << ": " << exporter.LastError << '\n';
    out << source.string() << ": " << count << " icons\n";
    return ok;
}

int ExtractFolders(TIconExport& exporter, const TExtractOptions& options, const std::vector<std::string>& folders,
                   std::ostream& out, std::ostream& err)
{
    int status = 0, icons = 0;
    std::error_code error;
    fs::create_directories(options.Folder, error); // so that the walk can pass it over
    for (const std::string& folder : folders) {
        if (!fs::is_directory(folder, error)) {
            err << "vxicon: " << folder << ": Not a folder\n";
            status = 1;
            continue;
        }
        TIconBatch batch(folder, true);
        batch.PassOver(options.Folder);
        icons += batch.Run([&](TIconBatchStep& step) {
            if (step.Icons.Count() > 0 && !ExportIcons(exporter, options, step.File, step.Icons, out, err))
                status = 1;
        }).Icons;
    }
    out << IconBatchSummary(TIconBatch::kWalkFolder, icons) << '\n';
    return status;
}
}

int RunExtract(const TExtractOptions& options, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err)
{
    TIconExport* exporter = CommandLineIconIO().FindExporter(options.Extension);
    if (!exporter)
        return 2; // a usage error, which the caller reports
    if (options.Folders)
        return ExtractFolders(*exporter, options, files, out, err);
    int status = 0;
    for (const std::string& file : files) {
        TQVIconList list;
        if (!ImportIconFile(file, list, err) || !ExportIcons(*exporter, options, file, list, out, err))
            status = 1;
    }
    return status;
}
