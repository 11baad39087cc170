/*
 * Lists the image formats as tab-separated lines: the extensions joined by commas, the
 * description, then "read" or "-" and "write" or "-" by whether the entry has a reader and a
 * writer. Takes no options or operands.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "convert/ImageFormats.h"

int RunFormats(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {}, {}, 0, "", split))
        return kExitUsage;
    if (!split.Operands.empty())
        return UsageError(console, "formats takes no arguments");
    for (const TISeeImageIO& format : ImageFormatTable()) {
        std::string extensions = format.Extension;
        for (const std::string& further : format.Extensions)
            extensions += "," + further;
        console.Out << extensions << '\t' << format.Description << '\t' << (format.Reader ? "read" : "-") << '\t'
                    << (format.Writer ? "write" : "-") << '\n';
    }
    return kExitDone;
}
