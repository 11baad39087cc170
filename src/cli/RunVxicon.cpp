/*
 * Dispatches the command line. "--help", "-h" or a bare "help" print the command table, and
 * "--version" prints the version. Otherwise the first argument names a command from CommandTable,
 * whose Run gets the remaining arguments. "help NAME", or a "--help" before any "--", prints that
 * command's help instead. Usage errors exit with status 2.
 */
#include "cli/Commands.h"

#include <algorithm>

namespace {
const char* const kStatusText = R"(A file that cannot be read is reported on standard error as
"vxicon: FILE: reason"; the others are still processed and the exit status is 1.
A usage error gives exit status 2.
)";

void ShowHelp(std::ostream& out)
{
    out << "Usage: vxicon COMMAND [ARGUMENTS]\n"
           "       vxicon COMMAND --help\n"
           "       vxicon --version\n\nCommands:\n";
    for (const TCommand& command : CommandTable())
        out << "  " << command.Name << std::string(12 - std::min<std::size_t>(command.Name.size(), 11), ' ')
            << command.Summary << '\n';
    out << '\n' << kStatusText;
}

std::string UsageLine(const TCommand& command)
{
    std::string line = "vxicon " + std::string(command.Name);
    if (!command.Usage.empty())
        line += " " + std::string(command.Usage);
    return line;
}

void ShowCommandHelp(const TCommand& command, std::ostream& out)
{
    out << "Usage: " << UsageLine(command) << "\n\n" << command.Help << "\n\n" << kStatusText;
}

int HintAtHelp(const TConsole& console, const std::string& reason)
{
    console.Err << "vxicon: " << reason << "\nusage: vxicon COMMAND [ARGUMENTS]\nTry 'vxicon --help' for more.\n";
    return kExitUsage;
}
}

int UsageError(const TConsole& console, const std::string& reason)
{
    console.Err << "vxicon: " << reason << '\n';
    return kExitUsage;
}

int RunVxicon(const std::vector<std::string>& arguments, const TConsole& console)
{
    if (arguments.empty())
        return HintAtHelp(console, "no command given");
    const std::string& first = arguments.front();
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (first == "--help" || first == "-h" || (first == "help" && rest.empty())) {
        ShowHelp(console.Out);
        return kExitDone;
    }
    if (first == "--version") {
        console.Out << "vxicon (Vexilon Pro) " << VEXILON_VERSION << '\n';
        return kExitDone;
    }
    const bool helpCommand = first == "help";
    // rest cannot be empty here, since a bare "help" was handled above.
    const std::string& name = helpCommand ? rest.front() : first;
    const TCommand* command = FindCommand(name);
    if (!command)
        return HintAtHelp(console, "unknown command '" + name + "'");
    // "--" ends the options, so a file named "--help" can still be given after it.
    auto options = std::ranges::find(rest, std::string("--"));
    // Only the arguments before "--" are searched for "--help"; with no "--" the whole list is
    // searched.
    if (helpCommand || std::find(rest.begin(), options, std::string("--help")) != options) {
        ShowCommandHelp(*command, console.Out);
        return kExitDone;
    }
    int status = command->Run(rest, console);
    // UsageError prints only the reason; the usage line and the hint are added here, once, for
    // every command.
    if (status == kExitUsage)
        console.Err << "usage: " << UsageLine(*command) << "\nTry 'vxicon " << command->Name
                    << " --help' for more.\n";
    return status;
}
