#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "cli/ProgressLine.h"
#include "convert/IconIO.h"

#include <numeric>
#include <sstream>

int RunExtract(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {"-o", "-f", "-s"}, {}, 1, "no file given", split))
        return kExitUsage;
    std::filesystem::path folder = ".";
    std::string extension = "ico";
    bool oneSize = false;
    int width = 0, height = 0;
    for (const auto& [option, value] : split.Options) {
        if (option == "-o") {
            folder = value;
        } else if (option == "-f") {
            extension = value;
        } else {
            if (!ReadSize(value, width, height))
                return UsageError(console, "-s needs a size such as 48x48");
            oneSize = true;
        }
    }
    TIconExport* exporter = CommandLineIconIO().FindExporter(extension);
    if (!exporter)
        return UsageError(console, "no exporter for '" + extension + "'");

    int status = kExitDone;
    const std::vector<std::string>& files = split.Operands;
    TProgressLine progress(console, "extract");
    for (std::size_t done = 0; done < files.size(); ++done) {
        progress.Show(done, files.size());
        const std::string& file = files[done];
        TQVIconList list;
        std::ostringstream reasons;
        bool imported = ImportIconFile(file, list, reasons);
        int count = 0;
        if (imported) {
            std::vector<int> all(std::size_t(list.Count()));
            std::iota(all.begin(), all.end(), 0);
            std::string base = std::filesystem::path(file).stem().string();
            // A library exporter writes one file, named after the source; the others a file per icon.
            std::string text = exporter->Extension == "ICL" ? (folder / (base + ".icl")).string() : base;
            if (!exporter->Export(list, all, oneSize, width, height, folder, text, count))
                reasons << "vxicon: " << file << ": " << exporter->LastError << '\n';
        }
        progress.Erase();
        console.Err << reasons.str();
        if (!reasons.str().empty())
            status = kExitFailed;
        if (imported)
            console.Out << file << ": " << count << " icons\n" << std::flush;
    }
    return status;
}
