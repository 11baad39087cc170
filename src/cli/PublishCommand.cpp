/*
 * Builds a publish package from icon libraries. The first operand names the package and gives its
 * default title. --title, --collector, --description and --category fill its fields, with
 * --category as the else branch. Each further operand must load as a TQVIcl library, and its icon
 * count and raw bytes are added as one entry. Any failure stops with status 1 before anything is
 * saved.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "common/Error.h"
#include "library/PublishLibrary.h"
#include "library/QVIcl.h"
#include "platform/MappedFile.h"

int RunPublish(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {"--title", "--collector", "--description", "--category"}, {}, 2,
                       "publish needs a package and at least one library", split))
        return kExitUsage;
    const std::filesystem::path output = split.Operands.front();
    TPublishIconLibrary package(output);
    package.Title = output.stem().string();
    std::string category, collector;
    for (const auto& [option, value] : split.Options) {
        if (option == "--title")
            package.Title = value;
        else if (option == "--collector")
            collector = value;
        else if (option == "--description")
            package.Description = value;
        else
            category = value;
    }
    package.Collector = collector;
    for (auto file = split.Operands.begin() + 1; file != split.Operands.end(); ++file) {
        std::filesystem::path library = *file;
        TQVIconList icons;
        TQVIcl reader;
        int count = 0;
        // Only what the import can list: a library that reads as one.
        if (!reader.LoadFromFile(library, icons, count)) {
            console.Err << "vxicon: " << *file << ": " << reader.LastError << '\n';
            return kExitFailed;
        }
        std::string error;
        // CatchAtEdge turns an exception from mapping or adding into error text. The entry takes
        // the category, the library's stem as its name, the collector, the file name and the
        // count.
        bool added = CatchAtEdge(error, [&] {
            TMappedFile mapped(library);
            auto bytes = mapped.Bytes();
            package.Add({category, library.stem().string(), collector, library.filename().string(), count},
                        {bytes.begin(), bytes.end()});
        });
        if (!added) {
            console.Err << "vxicon: " << *file << ": " << error << '\n';
            return kExitFailed;
        }
    }
    if (!package.SaveToFile()) {
        console.Err << "vxicon: " << output.string() << ": " << package.LastError << '\n';
        return kExitFailed;
    }
    return kExitDone;
}
