/*
 * Unpacks publish packages into a folder through TPublishImport and prints each library written.
 * Without -o, the libraries go to the program's library folder and are added to the library tree.
 * The tree is saved once at the end, and only if something was written. With -o, the tree is not
 * touched.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "library/PublishImport.h"
#include "organise/LibraryTree.h"

#include <numeric>
#include <optional>

bool UnpackPublishLibrary(const std::string& file, const std::filesystem::path& folder, TLibraryTree* tree,
                          std::vector<std::filesystem::path>& written, std::ostream& err)
{
    TPublishIconLibrary header(file);
    std::size_t headerSize = 0;
    std::vector<int> every;
    if (header.ReadHeader(headerSize)) {
        // Every entry is chosen: a header with 3 entries gives {0, 1, 2}. If the header cannot be
        // read, the list stays empty and the job still runs.
        every.resize(static_cast<std::size_t>(header.Count()));
        std::iota(every.begin(), every.end(), 0);
    }
    TPublishImport job(file, every, folder);
    TPublishImportHooks hooks;
    if (tree)
        hooks.AddLibraryToFolder = [tree](const std::filesystem::path& library, const std::string& path) {
            tree->AddLibraryToFolder(library, path);
        };
    bool done = job.Run(hooks);
    // Written is copied even when the job fails, so the libraries it did write are still printed.
    written = job.Written;
    if (!done)
        err << "vxicon: " << file << ": " << job.StatusText << ": " << job.LastError << '\n';
    return done;
}

int RunUnpack(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {"-o"}, {}, 1, "no package given", split))
        return kExitUsage;
    TProgramHome home;
    std::filesystem::path folder = home.LibraryFolder();
    // When -o is given more than once, the last one wins.
    for (const auto& option : split.Options)
        folder = option.second;
    // The program's own library folder: the libraries are listed in the tree as the
    // window lists them.
    std::optional<TLibraryTree> tree;
    if (split.Options.empty()) {
        tree.emplace(home);
        tree->Load();
    }
    int status = kExitDone;
    bool added = false;
    for (const std::string& file : split.Operands) {
        std::vector<std::filesystem::path> written;
        if (!UnpackPublishLibrary(file, folder, tree ? &*tree : nullptr, written, console.Err))
            status = kExitFailed;
        for (const auto& library : written)
            console.Out << library.string() << '\n';
        added = added || !written.empty();
    }
    std::error_code ignored;
    // The program's folder is created first and its error ignored; through the comma operator, the
    // condition depends on Save alone.
    if (tree && added && !(std::filesystem::create_directories(home.Folder(), ignored), tree->Save())) {
        console.Err << "vxicon: " << home.LibraryListFile().string() << ": " << tree->LastError << '\n';
        status = kExitFailed;
    }
    return status;
}
