/*
 * Builds an HTML gallery from icon files. The options fill a THtmlGalleryOptions, the picture
 * format is checked for a writer before any file is read, and every operand is imported into one
 * icon list. THtmlGallery walks that list through a bound TSPIconList2 while a progress line
 * follows its steps, and the written page paths go to standard output.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "cli/ProgressLine.h"
#include "convert/ImageFormats.h"
#include "html/HtmlGallery.h"
#include "views/SPIconList2.h"

#include <sstream>

int RunGallery(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    // At least one operand is required, so files.front() below always exists.
    if (!ReadArguments(arguments, console, {"-o", "-t", "-f", "-s", "--cols", "--rows"}, {}, 1, "no file given",
                       split))
        return kExitUsage;
    THtmlGalleryOptions options;
    options.Folder = ".";
    for (const auto& [option, value] : split.Options) {
        if (option == "-o") {
            options.Folder = value;
        } else if (option == "-t") {
            options.Title = value;
        } else if (option == "-f") {
            options.Extension = value;
        } else if (option == "-s") {
            if (!ReadSize(value, options.Width, options.Height))
                return UsageError(console, "-s needs a size such as 48x48");
        } else if (!ReadNumber(value, 1, 32, option == "--cols" ? options.Columns : options.Rows)) {
            return UsageError(console, option + " needs a number from 1 to 32");
        }
    }
    const TISeeImageIO* format = FindImageFormat(options.Extension);
    if (!format || !format->Writer)
        return UsageError(console, "no picture writer for '" + options.Extension + "'");

    int status = kExitDone;
    const std::vector<std::string>& files = split.Operands;
    TQVIconList icons;
    {
        TProgressLine reading(console, "reading");
        for (std::size_t done = 0; done < files.size(); ++done) {
            reading.Show(done, files.size());
            std::ostringstream reason;
            // The reason is gathered apart so that the progress line can be erased before it is
            // printed; a failed file sets status 1, and the rest are still read.
            if (!ImportIconFile(files[done], icons, reason)) {
                reading.Erase();
                console.Err << reason.str();
                status = kExitFailed;
            }
        }
    }
    TSPIconList2 items;
    items.BindIconList(&icons);
    options.LibraryFile = files.front();
    if (options.Title.empty())
        options.Title = options.LibraryFile.stem().string();
    THtmlGallery gallery(items, options);
    TProgressLine writing(console, "gallery");
    bool written = gallery.Run([&](const THtmlGalleryStatus& step) {
        writing.Show(std::size_t(step.Done), std::size_t(step.Total));
    });
    writing.Erase();
    if (!written) {
        console.Err << "vxicon: gallery: " << gallery.LastError << '\n';
        return kExitFailed;
    }
    for (const std::filesystem::path& page : gallery.PageFiles())
        console.Out << page.string() << '\n';
    return status;
}
