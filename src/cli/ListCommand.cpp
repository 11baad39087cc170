/*
 * Lists icons one per line as file, index, name and pages, separated by tabs. Ordinary icon files
 * go through ImportIconFile. A ".spl" publish library, matched without regard to case, is unpacked
 * into a scratch folder that is removed afterwards. Each unpacked library is then read back with
 * TQVIcl and shown as "PACKAGE:ENTRY".
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "common/Text.h"
#include "icon/QVIconList.h"
#include "library/PublishLibrary.h"
#include "library/QVIcl.h"

#include <stdlib.h>

namespace {
// A folder of its own in the temporary folder, gone with the object.
class TScratchFolder {
public:
    TScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxiconXXXXXX").string();
        // mkdtemp replaces the Xs in the buffer in place; on failure path_ stays empty, and the
        // caller checks for that.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TScratchFolder()
    {
        // The error_code overload keeps the removal from throwing inside a destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The icons of each library of a publish library, unpacked by the import's rules into
// a scratch folder and read back from there.
bool ListPublishLibrary(const std::string& file, std::ostream& out, std::ostream& err)
{
    TScratchFolder scratch;
    std::vector<std::filesystem::path> written;
    if (scratch.Path().empty()) {
        err << "vxicon: " << file << ": cannot create a temporary folder\n";
        return false;
    }
    if (!UnpackPublishLibrary(file, scratch.Path(), nullptr, written, err))
        return false;
    TPublishIconLibrary package(file);
    std::size_t headerSize = 0;
    package.ReadHeader(headerSize);
    // Every entry with data was written, in file order.
    std::size_t next = 0;
    bool done = true;
    // Entries without data produced no file, so next advances only on entries with data, which
    // keeps each entry paired with its written file; the loop stops once the written files run
    // out.
    for (int entry = 0; entry < package.Count() && next < written.size(); ++entry) {
        const TPublishLibraryItem& item = package.Item(entry);
        if (item.DataSize == 0)
            continue;
        TQVIconList list;
        TQVIcl reader;
        int count = 0;
        std::string shown = file + ":" + item.FileName;
        // A library that fails to read is reported, and the others are still listed.
        if (!reader.LoadFromFile(written[next++], list, count)) {
            err << "vxicon: " << shown << ": " << reader.LastError << '\n';
            done = false;
        }
        for (int i = 0; i < list.Count(); ++i)
            WriteIconLine(out, shown, i, *list.Items(i));
    }
    return done;
}
}

int RunList(const std::vector<std::string>& arguments, const TConsole& console)
{
    std::vector<std::string> files;
    if (!ReadFileArguments(arguments, console, files))
        return kExitUsage;
    std::ostream &out = console.Out, &err = console.Err;
    int status = kExitDone;
    for (const std::string& file : files) {
        if (SameTextIgnoringCase(std::filesystem::path(file).extension().string(), ".spl")) {
            if (!ListPublishLibrary(file, out, err))
                status = kExitFailed;
            continue;
        }
        TQVIconList list;
        if (!ImportIconFile(file, list, err))
            status = kExitFailed;
        for (int i = 0; i < list.Count(); ++i)
            WriteIconLine(out, file, i, *list.Items(i));
    }
    return status;
}

void WriteIconLine(std::ostream& out, const std::string& file, int index, const TQVIcon& icon)
{
    // For example "a.ico", 0 and the name, then "16x16x32 32x32x8": each page as
    // WIDTHxHEIGHTxBITS, separated by spaces.
    out << file << '\t' << index << '\t' << icon.Name() << '\t';
    const char* separator = "";
    for (const TIconPage& page : icon.Resource().Pages) {
        out << separator << page.Width << 'x' << page.Height << 'x' << page.BitCount;
        separator = " ";
    }
    out << '\n';
}
