/*
 * Prints every page of every icon in each file as a tab-separated line: page index, width, height,
 * bit count, size, and "png" or "bmp". A file that cannot be read is reported and skipped, and the
 * exit status becomes 1.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "convert/IconImport_Icon.h"

int RunInfo(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {}, {}, 1, "no file given", split))
        return kExitUsage;
    const std::vector<std::string>& files = split.Operands;
    std::ostream &out = console.Out, &err = console.Err;
    int status = kExitDone;
    TIconImport_Icon importer;
    for (const std::string& file : files) {
        TQVIconList list;
        int count = 0;
        if (!importer.Import(list, file, count)) {
            err << "vxicon: " << file << ": " << importer.LastError << '\n';
            status = kExitFailed;
            continue;
        }
        // The file name heads its lines only when more than one file is given.
        if (files.size() > 1)
            out << file << '\n';
        for (int i = 0; i < list.Count(); ++i) {
            const TIconResource& pages = list.Items(i)->Resource();
            // p starts again at 0 for each icon, so it numbers the pages within one icon.
            for (std::size_t p = 0; p < pages.Pages.size(); ++p) {
                const TIconPage& page = pages.Pages[p];
                out << p << '\t' << page.Width << '\t' << page.Height << '\t' << page.BitCount << '\t' << page.Size
                    << '\t' << (page.Png ? "png" : "bmp") << '\n';
            }
        }
    }
    return status;
}
