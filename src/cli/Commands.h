#pragma once
// The commands of vxicon, a table of them, and the edge that runs one from the shell's
// arguments.
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TIconIO;
class TQVIcon;
class TQVIconList;

// Exit statuses: done, a file failed (the others were still processed), a usage error.
inline constexpr int kExitDone = 0, kExitFailed = 1, kExitUsage = 2;

// Where a command writes: results to Out, reasons and progress to Err.
struct TConsole {
    std::ostream& Out;
    std::ostream& Err;
    bool ErrIsTerminal = false; // a progress line is shown only then
};

// A command gets the arguments after its name. On a usage error it prints its reason
// with UsageError; the edge then adds the usage hint.
using TCommandRun = int (*)(const std::vector<std::string>& arguments, const TConsole& console);

struct TCommand {
    std::string_view Name;
    std::string_view Summary; // one line in the command list
    std::string_view Usage;   // the arguments after the name
    std::string_view Help;    // what it does, shown by COMMAND --help
    TCommandRun Run;
};

std::span<const TCommand> CommandTable();
const TCommand* FindCommand(std::string_view name);

// vxicon's arguments without the program name: "--help", "--version", "help [COMMAND]"
// or COMMAND with its arguments ("COMMAND --help" shows its help). Answers the exit status.
int RunVxicon(const std::vector<std::string>& arguments, const TConsole& console);

// Prints "vxicon: reason" and answers kExitUsage.
int UsageError(const TConsole& console, const std::string& reason);

// The commands, one file each.
int RunInfo(const std::vector<std::string>& arguments, const TConsole& console);
int RunList(const std::vector<std::string>& arguments, const TConsole& console);
int RunExtract(const std::vector<std::string>& arguments, const TConsole& console);
int RunPack(const std::vector<std::string>& arguments, const TConsole& console);
int RunGallery(const std::vector<std::string>& arguments, const TConsole& console);
int RunConvert(const std::vector<std::string>& arguments, const TConsole& console);
int RunFormats(const std::vector<std::string>& arguments, const TConsole& console);
int RunSearch(const std::vector<std::string>& arguments, const TConsole& console);
int RunPublish(const std::vector<std::string>& arguments, const TConsole& console);
int RunUnpack(const std::vector<std::string>& arguments, const TConsole& console);

// The plug-ins, with their options in the settings file of the program home.
TIconIO& CommandLineIconIO();

// Appends the icons of any file the plug-ins import. On failure prints
// "vxicon: FILE: reason" and answers false.
bool ImportIconFile(const std::string& file, TQVIconList& list, std::ostream& err);

// Unpacks every library of a publish library into the folder by the import's rules
// and, with a tree, lists them there; written names the libraries written, also those
// before a failure. On failure prints "vxicon: FILE: status: reason".
bool UnpackPublishLibrary(const std::string& file, const std::filesystem::path& folder, class TLibraryTree* tree,
                          std::vector<std::filesystem::path>& written, std::ostream& err);

// The line of 'vxicon list' for the icon at index of the file: file, index, name and
// the pages as WxHxB, tab-separated.
void WriteIconLine(std::ostream& out, const std::string& file, int index, const TQVIcon& icon);
