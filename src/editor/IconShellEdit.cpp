/*
 * Finds the programs the desktop offers for ICO files, keeps the chosen one in the Shell settings,
 * turns its command line into a program and arguments for one file, and moves an icon out to a
 * private temporary file and back. EditorCommandOf fills in an entry's own field codes and leaves
 * the file codes to BuildEditorLaunch, whose splitting matches Quoted's escaping. TShellEditFile's
 * File and ReadBack rely on a prior Write.
 */
#include "editor/IconShellEdit.h"

#include "app/Config.h"
#include "common/Error.h"
#include "common/Text.h"
#include "convert/IconExport.h"
#include "convert/IconIO.h"
#include "icon/QVIcon.h"
#include "icon/QVIconList.h"
#include "platform/XdgDesktop.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

const std::vector<std::string> kIcoMimeTypes{"image/vnd.microsoft.icon", "image/x-icon", "image/x-ico"};

namespace {
// One argument as a command line holds it: in double quotes as a desktop entry's
// Exec quotes it, with a percent sign doubled so that it is no field code.
std::string Quoted(const std::string& argument)
{
    // Escapes exactly the four characters SplitCommandLine unescapes inside quotes, so splitting
    // the result gives the argument back; a path a%b becomes "a%%b", which BuildEditorLaunch turns
    // back into a%b.
    std::string quoted = "\"";
    for (char c : argument) {
        if (std::strchr("\"`$\\", c))
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

std::vector<std::string> SplitCommandLine(const std::string& command)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    // A quote may open inside a word and the word runs on after it closes: x"y z"w gives the one
    // argument xy zw, and "" an empty one. Inside quotes a backslash before any other character
    // stays; an unclosed quote runs to the end.
    for (std::size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (quoted) {
            if (c == '\\' && i + 1 < command.size() && std::strchr("\"`$\\", command[i + 1]))
                current += command[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == '"')
                quoted = true;
            else
                current += c;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

// The command of a desktop entry's Exec with the entry's own field codes filled in;
// the file's codes stay for the launch.
std::string EditorCommandOf(const TDesktopApp& app)
{
    std::string command;
    for (std::size_t i = 0; i < app.Exec.size(); ++i) {
        if (app.Exec[i] != '%' || i + 1 == app.Exec.size()) {
            command += app.Exec[i];
            continue;
        }
        // %i becomes the option with the quoted icon or nothing; any other code, %% and the file
        // codes included, is copied unchanged for BuildEditorLaunch.
        char code = app.Exec[++i];
        if (code == 'c')
            command += Quoted(app.Name);
        else if (code == 'k')
            command += Quoted(app.File.string());
        else if (code == 'i')
            command += app.Icon.empty() ? "" : "--icon " + Quoted(app.Icon);
        else
            command += {'%', code};
    }
    return command;
}

std::string ProgramFileName(const std::string& command)
{
    // The command is parsed against an empty path only to find its program; without one, as for %f
    // ed, the trimmed command serves as the name.
    std::optional<TEditorLaunch> launch = BuildEditorLaunch(command, {});
    return launch ? std::filesystem::path(launch->Program).filename().string() : Trimmed(command);
}

TEditorEntry EntryOf(const TDesktopApp& app)
{
    std::string command = EditorCommandOf(app);
    return {IsBlank(app.Name) ? ProgramFileName(command) : app.Name, command, app.Icon};
}
}

TIconShellEdit::TIconShellEdit(TConfig& config) : config_(config)
{
    Command = Trimmed(config.GetString("Shell", "EditWith"));
    Caption = Trimmed(config.GetString("Shell", "EditWithCaption"));
    // desktopCommand_ stays empty unless the settings held no command and the desktop offered a
    // default, which is what lets Save tell a taken default from a chosen editor.
    if (Command.empty())
        if (std::optional<TDesktopApp> app = DefaultApplicationFor(kIcoMimeTypes)) {
            TEditorEntry entry = EntryOf(*app);
            Command = desktopCommand_ = entry.Command;
            Caption = entry.Caption;
        }
}

void TIconShellEdit::Save() const
{
    // The comparison is exact, so a user choosing the very command of the desktop default is saved
    // as blank too.
    bool chosen = Command != desktopCommand_;
    config_.SetString("Shell", "EditWith", chosen ? Command : "");
    config_.SetString("Shell", "EditWithCaption", chosen ? Caption : "");
}

std::string TIconShellEdit::ActionCaption() const
{
    return "Shell Edit with " + (Command.empty() ? std::string("...") : Caption);
}

std::string TIconShellEdit::ActionHint() const
{
    return "Edit the currently selected icon with " + (Command.empty() ? std::string("...") : Caption);
}

std::vector<TEditorEntry> EditorEntries(const std::string& currentCommand, int& selected)
{
    std::vector<TEditorEntry> entries;
    for (const TDesktopApp& app : ApplicationsFor(kIcoMimeTypes))
        entries.push_back(EntryOf(app));
    // Matches ignore letter case and surrounding blanks; an unmatched current command is appended
    // under its program's file name. selected is -1 only when the list is empty and there is no
    // current command.
    std::string current = Trimmed(currentCommand);
    auto found = std::find_if(entries.begin(), entries.end(), [&](const TEditorEntry& entry) {
        return SameTextIgnoringCase(Trimmed(entry.Command), current);
    });
    if (found == entries.end() && !current.empty())
        found = entries.insert(entries.end(), {ProgramFileName(current), current, {}});
    selected = found != entries.end() ? int(found - entries.begin()) : entries.empty() ? -1 : 0;
    return entries;
}

int AddEditorProgram(std::vector<TEditorEntry>& entries, const std::filesystem::path& program)
{
    // The command is the quoted path, so /opt/My Ed/ed runs as one program; an entry whose trimmed
    // command is that quoted form or the bare path counts as the same program and its index is
    // returned instead.
    std::string command = Quoted(program.string());
    auto found = std::find_if(entries.begin(), entries.end(), [&](const TEditorEntry& entry) {
        std::string text = Trimmed(entry.Command);
        return text == command || text == program.string();
    });
    if (found == entries.end())
        found = entries.insert(entries.end(), {program.filename().string(), command, {}});
    return int(found - entries.begin());
}

std::optional<TEditorLaunch> BuildEditorLaunch(const std::string& command, const std::filesystem::path& file)
{
    std::string trimmed = Trimmed(command);
    // A path with blanks that was never quoted still names its program.
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; it just counts as
    // no file, and the command is split.
    std::vector<std::string> words = trimmed.find('"') == std::string::npos &&
                                             std::filesystem::is_regular_file(trimmed, error)
                                         ? std::vector<std::string>{trimmed}
                                         : SplitCommandLine(trimmed);
    bool placed = false;
    std::vector<std::string> arguments;
    for (const std::string& word : words) {
        std::string argument;
        bool onlyCodes = true;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%' || i + 1 == word.size()) {
                argument += word[i];
                onlyCodes = false;
                continue;
            }
            char code = word[++i];
            // Every such code is replaced, not only the first; one in the program's word or before
            // it, as in ed%f or %f ed, refuses the command.
            if (std::strchr("1fFuU", code)) {
                if (arguments.empty())
                    return std::nullopt; // the file is no program
                argument += file.string();
                onlyCodes = false;
                placed = true;
            } else if (code == '%') {
                argument += '%';
                onlyCodes = false;
            } // the other field codes mean nothing here and go
        }
        if (!onlyCodes)
            arguments.push_back(argument);
    }
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;
    if (!placed)
        arguments.push_back(file.string());
    TEditorLaunch launch;
    launch.Program = arguments.front();
    launch.Arguments.assign(arguments.begin() + 1, arguments.end());
    launch.DisplayName = placed ? launch.Program : std::filesystem::path(launch.Program).filename().string();
    return launch;
}

TShellEditFile::~TShellEditFile()
{
    std::error_code ignored;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ignored);
}

bool TShellEditFile::Write(TQVIcon& icon, const std::string& libraryName)
{
    return CatchAtEdge(LastError, [&] {
        std::error_code error;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error)
            Fail("No temporary folder: " + error.message());
        // mkdtemp makes the folder with mode 0700 under a name no one can guess.
        std::string pattern = (temporary / "vexilon-edit-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail("Cannot create folder \"" + pattern + "\". " + std::strerror(errno));
        // Recorded before the save so the destructor removes the folder even when saving fails.
        folder_ = pattern;
        file_ = MakeExportFileName(icon, folder_, libraryName, -1, 0, "ico");
        if (!icon.SaveToIconFile(file_, false, 0, 0))
            Fail(icon.LastError());
    });
}

bool TShellEditFile::ReadBack(TIconIO& io, TQVIcon& icon)
{
    return CatchAtEdge(LastError, [&] {
        TQVIconList edited;
        int count = 0;
        if (!io.ImportFile(edited, file_, count))
            Fail(io.LastError);
        if (edited.Count() == 0)
            return;
        // The name is taken before Assign and put back after, so the icon keeps its own name
        // whatever the file's icon is called.
        std::string name = icon.Name();
        icon.Assign(*edited.Items(0));
        icon.SetName(name);
    });
}
