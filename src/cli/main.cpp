// vxicon: the command-line tool over the icon core.
#include "cli/Commands.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char* const kUsage = R"(Usage: vxicon COMMAND [ARGUMENTS]

Commands:
  info FILE...                list the pages of icon and cursor files (ICO, CUR): one
                              line per page with its index, width, height, bit count,
                              byte size and kind (png or bmp), tab-separated; with
                              several files each file's lines follow its name
  list FILE...                list the icons of icon files, libraries, executables and
                              pictures (ICO, CUR, ICL, EXE, DLL, CPL, OCX, ILB and the
                              picture formats): one line per icon with the file, the
                              icon's index, its name and its pages as WxHxB,
                              tab-separated
  extract [-o DIR] [-f EXT] [-s WxH] FILE...
                              write every icon of each file into DIR (default: the
                              current folder) through the exporter for EXT (default
                              ico; also icl, bmp, png, jpg, tif, ...): every page, or
                              with -s the icon drawn at that one size
  extract -r [-o DIR] [-f EXT] [-s WxH] FOLDER...
                              the same for every file under the folders, sub-folders
                              included, that holds icons (icon, cursor and library
                              files, programs; pictures are skipped); files are read
                              in parallel and written in the walk's order
  pack OUT.icl FILE...        write all icons of the files, in order, as one library
  gallery [-o DIR] [-t TITLE] [-f EXT] [-s WxH] [--cols N] [--rows N] FILE...
                              write an HTML gallery of the files' icons into DIR
                              (default: the current folder): a picture per icon
                              in format EXT (default png) of the page nearest WxH
                              (default 32x32), and pages of N x N cells (default
                              8x8) titled TITLE (default: the first file's name)
  formats                     list the picture formats: extensions, description,
                              whether they are read and written
  --help                      show this text

A file that cannot be read is reported on standard error as
"vxicon: FILE: reason"; the others are still processed and the exit status is 1.
A usage error gives exit status 2.
)";

int UsageError(const std::string& message)
{
    std::cerr << "vxicon: " << message << "\n\n" << kUsage;
    return 2;
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return UsageError("no command given");
    const std::string command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "info" || command == "list") {
        if (rest.empty())
            return UsageError(command + " needs at least one file");
        return command == "info" ? RunInfo(rest, std::cout, std::cerr) : RunList(rest, std::cout, std::cerr);
    }
    if (command == "extract") {
        TExtractOptions options;
        while ((!rest.empty() && rest[0] == "-r") ||
               (rest.size() >= 2 && (rest[0] == "-o" || rest[0] == "-f" || rest[0] == "-s"))) {
            if (rest[0] == "-r") {
                options.Folders = true;
                rest.erase(rest.begin());
                continue;
            }
            if (rest[0] == "-o") {
                options.Folder = rest[1];
            } else if (rest[0] == "-f") {
                options.Extension = rest[1];
            } else {
                char separator = 0;
                std::istringstream size(rest[1]);
                if (!(size >> options.Width >> separator >> options.Height) || separator != 'x' || !size.eof() ||
                    options.Width < 1 || options.Height < 1 || options.Width > 1024 || options.Height > 1024)
                    return UsageError("-s needs a size such as 48x48");
                options.OneSize = true;
            }
            rest.erase(rest.begin(), rest.begin() + 2);
        }
        if (rest.empty() || rest[0] == "-o" || rest[0] == "-f" || rest[0] == "-s")
            return UsageError(options.Folders ? "extract -r needs at least one folder" : "extract needs at least one file");
        int status = RunExtract(options, rest, std::cout, std::cerr);
        return status == 2 ? UsageError("no exporter for '" + options.Extension + "'") : status;
    }
    if (command == "gallery")
        return RunGallery(rest, std::cout, std::cerr);
    if (command == "formats")
        return RunFormats(std::cout);
    if (command == "pack") {
        if (rest.size() < 2)
            return UsageError("pack needs a library and at least one file");
        std::filesystem::path library = rest.front();
        rest.erase(rest.begin());
        return RunPack(library, rest, std::cerr);
    }
    return UsageError("unknown command '" + command + "'");
}
