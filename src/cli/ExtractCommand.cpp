#include "cli/Commands.h"

#include "convert/IconIO.h"

#include <numeric>

int RunExtract(const TExtractOptions& options, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err)
{
    TIconExport* exporter = CommandLineIconIO().FindExporter(options.Extension);
    if (!exporter)
        return 2; // a usage error, which the caller reports
    int status = 0;
    for (const std::string& file : files) {
        TQVIconList list;
        if (!ImportIconFile(file, list, err)) {
            status = 1;
            continue;
        }
        std::vector<int> all(std::size_t(list.Count()));
        std::iota(all.begin(), all.end(), 0);
        int count = 0;
        std::string base = std::filesystem::path(file).stem().string();
        // A library exporter writes one file, named after the source; the others a file per icon.
        std::string text = exporter->Extension == "ICL" ? (options.Folder / (base + ".icl")).string() : base;
        if (!exporter->Export(list, all, options.OneSize, options.Width, options.Height, options.Folder, text, count)) {
            err << "vxicon: " << file << ": " << exporter->LastError << '\n';
            status = 1;
        }
        out << file << ": " << count << " icons\n";
    }
    return status;
}
