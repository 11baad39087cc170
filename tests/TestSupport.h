#pragma once
// Fixtures made in the test: page images, icon files and temporary folders, built
// byte by byte so that they do not depend on the code under test.
#include "icon/Bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

class TQVIconList;

// The names of the list's icons, in order.
std::vector<std::string> IconNames(const TQVIconList& list);
// The bytes of every page of every icon of the list, in order.
std::vector<TBytes> PagesOf(const TQVIconList& list);

// A BMP page image of width x height at bitCount bits. Pixel (x, y), counted from
// the top-left, holds palette index or colour value (x + 2y + seed); the AND mask
// marks the pixels of maskedColumn (none when negative).
TBytes MakeBmpPage(int width, int height, int bitCount, int seed = 0, int maskedColumn = -1);

// A PNG page of width x height, RGBA, alpha 0 in the left column. The other pixels
// make a gradient, or with twoColours a black and white checker of 4 x 4 squares
// starting black at the top-left.
TBytes MakePngPage(int width, int height, bool twoColours = false);

// An ICO (type 1) or CUR (type 2) file holding the pages in order.
TBytes MakeIconFile(const std::vector<TBytes>& pages, std::uint16_t type = 1);

struct TGifFrame {
    int left, top, width, height;
    std::vector<TRgba> palette; // a power of two entries; empty: the global colours
    std::vector<std::uint8_t> indexes; // one per pixel, top row first
};

// A GIF89a animation on a width x height screen (global colours: a power of two
// entries) whose frames stay in place, each drawn over the ones before.
TBytes MakeGif(int width, int height, const std::vector<TRgba>& global, const std::vector<TGifFrame>& frames);

TBytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const TBytes& bytes);
std::string ReadFileText(const std::filesystem::path& path);
// Makes the file's folder when it is not there.
void WriteFileText(const std::filesystem::path& path, const std::string& text);

// The standard output of a command line run by the shell; empty when it cannot run.
// Tests use it to ask outside tools (icotool, identify, groff) about the files written.
std::string ShellOutput(const std::string& commandLine);
bool HasProgram(const std::string& name);

// The real-world sample files shared beside the project; empty when absent.
std::filesystem::path CorpusDir();

// Points VEXILON_HOME, HOME and the XDG folders at a temporary folder for the whole
// run, so that no test reads or writes the user's own files. Every test program's
// main calls it first, before anything looks at those folders; the folder goes when
// the program ends.
void UseTemporaryHome();

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Limits the size of files this process writes, for its life, so a write fails
// half-way with an error instead of a signal.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(std::uint64_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    std::uint64_t oldLimit_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// Points TMPDIR at a folder of its own for its life, so that a test sees every
// temporary file the code makes, then back at the run's.
class TScopedTmpDir {
public:
    TScopedTmpDir();
    ~TScopedTmpDir();
    // The entries of the folder, by name.
    std::vector<std::string> Entries() const;
    TTempDir dir;

private:
    std::string saved_;
    bool wasSet_ = false;
};

// Points the environment variable at a folder of its own for its life, then back at
// the run's.
struct TScopedFolderVariable {
    explicit TScopedFolderVariable(const char* variable)
        : name(variable), saved(std::getenv(variable) ? std::getenv(variable) : "")
    {
        setenv(name, dir.Path().c_str(), 1);
    }
    ~TScopedFolderVariable() { setenv(name, saved.c_str(), 1); }
    TTempDir dir;
    const char* name;
    std::string saved;
};

// A program home of its own (VEXILON_HOME).
struct TScopedHome : TScopedFolderVariable {
    TScopedHome() : TScopedFolderVariable("VEXILON_HOME") {}
};

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at "data" and "config" in a folder of its
// own for its life (the file types a test registers land there), then back at the
// run's.
class TXdgHomes {
public:
    TXdgHomes();
    ~TXdgHomes();
    TTempDir dir;

private:
    std::vector<std::pair<const char*, std::string>> saved_;
};

// Desktop and documents folders of their own ("Arbeitsfläche", "Dokumente"), named in
// user-dirs.dirs in the config folder of a TXdgHomes, for its life.
struct TUserDirs {
    TUserDirs();
    TXdgHomes homes;
    std::filesystem::path desktop, documents;
};

// Puts a folder first on PATH for its life, so a stand-in tool there is the one run.
class TPathFirst {
public:
    explicit TPathFirst(const std::filesystem::path& folder);
    ~TPathFirst();

private:
    std::string saved_;
};
