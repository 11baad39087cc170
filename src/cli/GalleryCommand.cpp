#include "cli/Commands.h"

#include "convert/ImageFormats.h"
#include "html/HtmlGallery.h"
#include "views/SPIconList2.h"

#include <sstream>

namespace {
const char* const kGalleryUsage =
    "Usage: vxicon gallery [-o DIR] [-t TITLE] [-f EXT] [-s WxH] [--cols N] [--rows N] FILE...\n";

int GalleryUsageError(const std::string& message, std::ostream& err)
{
    err << "vxicon: " << message << "\n\n" << kGalleryUsage;
    return 2;
}

// A whole number from low to high, and for "WxH" two of them.
bool ReadNumber(std::istringstream& text, int low, int high, int& value)
{
    return text >> value && value >= low && value <= high;
}

bool ReadNumber(const std::string& text, int low, int high, int& value)
{
    std::istringstream in(text);
    return ReadNumber(in, low, high, value) && in.eof();
}

bool ReadSize(const std::string& text, int& width, int& height)
{
    std::istringstream in(text);
    char separator = 0;
    return ReadNumber(in, 1, 1024, width) && in >> separator && separator == 'x' && ReadNumber(in, 1, 1024, height) &&
           in.eof();
}
}

int RunGallery(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    THtmlGalleryOptions options;
    options.Folder = ".";
    std::size_t at = 0;
    for (; at + 1 < arguments.size(); at += 2) {
        const std::string &option = arguments[at], &value = arguments[at + 1];
        if (option == "-o") {
            options.Folder = value;
        } else if (option == "-t") {
            options.Title = value;
        } else if (option == "-f") {
            options.Extension = value;
        } else if (option == "-s") {
            if (!ReadSize(value, options.Width, options.Height))
                return GalleryUsageError("-s needs a size such as 48x48", err);
        } else if (option == "--cols" || option == "--rows") {
            if (!ReadNumber(value, 1, 32, option == "--cols" ? options.Columns : options.Rows))
                return GalleryUsageError(option + " needs a number from 1 to 32", err);
        } else {
            break;
        }
    }
    std::vector<std::string> files(arguments.begin() + std::ptrdiff_t(at), arguments.end());
    if (files.empty() || files.front().starts_with('-'))
        return GalleryUsageError("gallery needs at least one file", err);
    const TISeeImageIO* format = FindImageFormat(options.Extension);
    if (!format || !format->Writer)
        return GalleryUsageError("no picture writer for '" + options.Extension + "'", err);

    int status = 0;
    TQVIconList icons;
    for (const std::string& file : files)
        if (!ImportIconFile(file, icons, err))
            status = 1;
    TSPIconList2 items;
    items.BindIconList(&icons);
    options.LibraryFile = files.front();
    if (options.Title.empty())
        options.Title = options.LibraryFile.stem().string();
    THtmlGallery gallery(items, options);
    if (!gallery.Run()) {
        err << "vxicon: gallery: " << gallery.LastError << '\n';
        return 1;
    }
    for (const std::filesystem::path& page : gallery.PageFiles())
        out << page.string() << '\n';
    return status;
}
