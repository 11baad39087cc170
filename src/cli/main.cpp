// vxicon: the command-line tool over the icon core.
#include "cli/Commands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {
const char* const kUsage = R"(Usage: vxicon COMMAND [ARGUMENTS]

Commands:
  info FILE...   list the pages of icon and cursor files (ICO, CUR): one line per
                 page with its index, width, height, bit count, byte size and
                 kind (png or bmp), tab-separated; with several files each file's
                 lines follow a line holding its name
  --help         show this text

A file that cannot be read is reported on standard error as
"vxicon: FILE: reason"; the others are still read and the exit status is 1.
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
    if (command == "info") {
        if (rest.empty())
            return UsageError("info needs at least one file");
        return RunInfo(rest, std::cout, std::cerr);
    }
    return UsageError("unknown command '" + command + "'");
}
