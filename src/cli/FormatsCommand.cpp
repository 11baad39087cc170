#include "cli/Commands.h"

#include "convert/ImageFormats.h"

int RunFormats(std::ostream& out)
{
    for (const TISeeImageIO& format : ImageFormatTable()) {
        std::string extensions = format.Extension;
        for (const std::string& further : format.Extensions)
            extensions += "," + further;
        out << extensions << '\t' << format.Description << '\t' << (format.Reader ? "read" : "-") << '\t'
            << (format.Writer ? "write" : "-") << '\n';
    }
    return 0;
}
