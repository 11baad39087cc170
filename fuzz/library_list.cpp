// A library list file through the tree: whatever is read is saved and reads back as the
// same tree. The first byte chooses the layout (with or without the counters); the
// legacy lists are left out, since taking them in renames the files they name.
#include "organise/LibraryTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
// A program home of this process's own, gone when it ends.
struct TScratch {
    TScratch() : Folder(std::filesystem::temp_directory_path() / ("vexilon-fuzz-list-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(Folder);
    }
    ~TScratch() { std::filesystem::remove_all(Folder); }
    std::filesystem::path Folder;
};

std::vector<std::filesystem::path> SortedLibraries(const TLibraryTree& tree)
{
    std::vector<std::filesystem::path> files;
    tree.ListLibraries(files);
    std::ranges::sort(files);
    return files;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TScratch scratch;
    TProgramHome home(scratch.Folder);
    for (const auto& file : {home.LibraryListFile(), home.LibraryListBackup(), home.OldLibraryListFile()})
        std::filesystem::remove(file);
    if (size == 0)
        return 0;
    std::filesystem::path file = data[0] & 1 ? home.OldLibraryListFile() : home.LibraryListFile();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    TLibraryTree tree(home);
    tree.Load();
    if (!tree.Root() || !tree.Save())
        std::abort();
    TLibraryTree reread(home);
    reread.Load();
    if (reread.NodeCount() != tree.NodeCount() || SortedLibraries(reread) != SortedLibraries(tree))
        std::abort();
    return 0;
}
