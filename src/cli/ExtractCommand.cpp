#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "cli/ProgressLine.h"
#include "common/Error.h"
#include "convert/IconIO.h"
#include "tools/IconBatch.h"

#include <numeric>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
struct TExtractOptions {
    fs::path Folder = ".";
    bool OneSize = false;
    int Width = 0, Height = 0;
};

// A library named after its source that is not there yet: sources of one name (in
// several folders) each get their own.
fs::path FreeLibraryName(const fs::path& folder, const std::string& base)
{
    auto taken = [](const fs::path& name) {
        std::error_code error;
        bool there = fs::exists(name, error);
        if (error)
            Fail(name.string() + ": " + error.message());
        return there;
    };
    fs::path name = folder / (base + ".icl");
    for (int number = 1; taken(name); ++number)
        name = folder / (base + "_" + std::to_string(number) + ".icl");
    return name;
}

// Writes every icon of the list, named after the source file. Answers how many were
// written; a failure's reason goes to reasons.
int ExportIcons(TIconExport& exporter, const TExtractOptions& options, const fs::path& source,
                const TQVIconList& list, std::ostream& reasons)
{
    std::vector<int> all(std::size_t(list.Count()));
    std::iota(all.begin(), all.end(), 0);
    int count = 0;
    std::string base = source.stem().string();
    // A library exporter writes one file, named after the source; the others a file per icon.
    std::string text = exporter.Extension == "ICL" ? FreeLibraryName(options.Folder, base).string() : base;
    if (!exporter.Export(list, all, options.OneSize, options.Width, options.Height, options.Folder, text, count))
        reasons << "vxicon: " << source.string() << ": " << exporter.LastError << '\n';
    return count;
}

int ExtractFiles(TIconExport& exporter, const TExtractOptions& options, const std::vector<std::string>& files,
                 const TConsole& console)
{
    int status = kExitDone;
    TProgressLine progress(console, "extract");
    for (std::size_t done = 0; done < files.size(); ++done) {
        progress.Show(done, files.size());
        const std::string& file = files[done];
        TQVIconList list;
        std::ostringstream reasons;
        bool imported = ImportIconFile(file, list, reasons);
        int count = imported ? ExportIcons(exporter, options, file, list, reasons) : 0;
        progress.Erase();
        console.Err << reasons.str();
        if (!reasons.str().empty())
            status = kExitFailed;
        if (imported)
            console.Out << file << ": " << count << " icons\n" << std::flush;
    }
    return status;
}

// Each folder walked as the progress window's folder job does, sub-folders included;
// files that give no icons are passed over without a word.
int ExtractFolders(TIconExport& exporter, const TExtractOptions& options, const std::vector<std::string>& folders,
                   const TConsole& console)
{
    int status = kExitDone, icons = 0;
    std::error_code error;
    fs::create_directories(options.Folder, error); // so that the walk can pass it over
    // Exports never replace a file, so what the output folder did not hold at the start
    // was written by this run; a later root that is the output folder must not read it.
    std::set<fs::path> before;
    for (fs::directory_iterator it(options.Folder, error), end; !error && it != end; it.increment(error))
        before.insert(it->path().filename());
    auto writtenHere = [&](const fs::path& file) {
        std::error_code failed;
        return !before.contains(file.filename()) && fs::equivalent(file.parent_path(), options.Folder, failed);
    };
    TProgressLine progress(console, "extract");
    for (const std::string& folder : folders) {
        if (!fs::is_directory(folder, error)) {
            console.Err << "vxicon: " << folder << ": Not a folder\n";
            status = kExitFailed;
            continue;
        }
        TIconBatch batch(folder, true);
        batch.PassOver(options.Folder);
        batch.Run([&](TIconBatchStep& step) {
            progress.Show(std::size_t(step.Counts.Files), 0);
            if (step.Icons.Count() == 0 || writtenHere(step.File))
                return;
            icons += step.Icons.Count();
            std::ostringstream reasons;
            int count = ExportIcons(exporter, options, step.File, step.Icons, reasons);
            progress.Erase();
            console.Err << reasons.str();
            if (!reasons.str().empty())
                status = kExitFailed;
            console.Out << step.File.string() << ": " << count << " icons\n" << std::flush;
        });
    }
    progress.Erase();
    console.Out << IconBatchSummary(TIconBatch::kWalkFolder, icons) << '\n';
    return status;
}
}

int RunExtract(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {"-o", "-f", "-s"}, {"-r"}, 1, "no file given", split))
        return kExitUsage;
    TExtractOptions options;
    std::string extension = "ico";
    bool folders = false;
    for (const auto& [option, value] : split.Options) {
        if (option == "-o") {
            options.Folder = value;
        } else if (option == "-f") {
            extension = value;
        } else if (option == "-r") {
            folders = true;
        } else {
            if (!ReadSize(value, options.Width, options.Height))
                return UsageError(console, "-s needs a size such as 48x48");
            options.OneSize = true;
        }
    }
    TIconExport* exporter = CommandLineIconIO().FindExporter(extension);
    if (!exporter)
        return UsageError(console, "no exporter for '" + extension + "'");
    int status = kExitFailed;
    std::string error;
    if (!CatchAtEdge(error, [&] {
            status = folders ? ExtractFolders(*exporter, options, split.Operands, console)
                             : ExtractFiles(*exporter, options, split.Operands, console);
        })) {
        console.Err << "vxicon: " << error << '\n';
        return kExitFailed;
    }
    return status;
}
