#pragma once
// Editing an icon in an outside program: the remembered editor, the programs that
// open icon files, the argument list a command line gives for the icon's file, and
// the temporary file the icon goes out in and comes back from.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TConfig;
class TIconIO;
class TQVIcon;

// The MIME types of ICO files, the registered one first.
extern const std::vector<std::string> kIcoMimeTypes;

// The editor of the whole run: read from the settings when made, written back with
// the window's settings. A blank setting takes the desktop's default application for
// ICO files.
class TIconShellEdit {
public:
    explicit TIconShellEdit(TConfig& config);
    TIconShellEdit(const TIconShellEdit&) = delete;
    TIconShellEdit& operator=(const TIconShellEdit&) = delete;

    // The desktop's default is asked for again at the next start, so a changed
    // default is followed; only an editor the user chose is kept.
    void Save() const;

    std::string Command; // a command line; "%1" or a desktop entry's %f stands for the file
    std::string Caption;

    // The Shift+E command's caption and hint, with "..." while no editor is set.
    std::string ActionCaption() const;
    std::string ActionHint() const;

private:
    TConfig& config_;
    std::string desktopCommand_; // the desktop's default, when taken
};

// One program of the chooser.
struct TEditorEntry {
    std::string Caption, Command;
    std::string Icon; // a desktop entry's icon (a theme name or a path); empty: the program's own
};

// The chooser's list: the applications that open ICO files (the default first), then
// the current command when none of them has it. selected is the current command's
// entry.
std::vector<TEditorEntry> EditorEntries(const std::string& currentCommand, int& selected);
// A program the user browsed to: its entry, added unless one runs that program
// alone. Answers the entry's index.
int AddEditorProgram(std::vector<TEditorEntry>& entries, const std::filesystem::path& program);

// The process to start for a command on a file.
struct TEditorLaunch {
    std::string Program;
    std::vector<std::string> Arguments;
    std::string DisplayName; // the program as the notice and the messages name it
};

// Splits the command line as a desktop entry's Exec is split (blanks between
// arguments, double quotes around one with blanks, backslash escapes inside quotes)
// and puts the file's path, letter case kept, in place of the first "%1" or of the
// field codes %f, %F, %u, %U; other field codes go. Without any of them the path is
// the last argument. None when the command names no program.
std::optional<TEditorLaunch> BuildEditorLaunch(const std::string& command, const std::filesystem::path& file);

// The icon's file while an editor has it: written into a new folder of the temporary
// directory that only the user may enter, named after the icon (or the library and
// 0), and removed with its folder when this goes, unless Keep() was called.
class TShellEditFile {
public:
    TShellEditFile() = default;
    ~TShellEditFile();
    TShellEditFile(const TShellEditFile&) = delete;
    TShellEditFile& operator=(const TShellEditFile&) = delete;

    // Writes every page of the icon.
    bool Write(TQVIcon& icon, const std::string& libraryName);
    const std::filesystem::path& File() const { return file_; }
    // The first icon of the file takes the icon's place, pages and all, under the
    // icon's own name; a file without icons leaves it as it was. True unless the file
    // cannot be read (LastError says why).
    bool ReadBack(TIconIO& io, TQVIcon& icon);
    // Leaves the file for an editor that still runs.
    void Keep() { folder_.clear(); }

    std::string LastError;

private:
    std::filesystem::path folder_, file_;
};
