// Speed of loading and saving a large library tree: 10,000 libraries in 500 folders
// (25 folders of 20), half of them inside the library folder.
#include "organise/LibraryTree.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {
// Builds a saved library tree on disk once in a folder of this process's own, and removes that
// folder when it goes.
struct TBenchHome {
    TBenchHome() : Folder(std::filesystem::temp_directory_path() / ("vexilon-bench-tree-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(Folder);
        TLibraryTree tree{TProgramHome(Folder)};
        tree.Load();
        for (int i = 0; i < 10000; ++i) {
            // For example, i = 537 gives folder 37 and the path "\Group 1\Folder 37", because 37 /
            // 20 = 1.
            int folder = i % 500;
            std::string path = "\\Group " + std::to_string(folder / 20) + "\\Folder " + std::to_string(folder);
            // Odd i go under /elsewhere/icons and even i into the home's library folder, which
            // puts half of the libraries inside it.
            std::filesystem::path file = i % 2 ? std::filesystem::path("/elsewhere/icons") : tree.Home().LibraryFolder();
            // Each library gets a different icon count (i), so the saved counters vary.
            tree.AddLibraryToFolder(file / ("Library number " + std::to_string(i) + ".icl"), path)->Library->IconCount = i;
        }
        tree.Save();
    }
    ~TBenchHome() { std::filesystem::remove_all(Folder); }
    std::filesystem::path Folder;
};

// Each iteration loads the saved list into a fresh tree.
void BM_LoadLibraryTree(benchmark::State& state)
{
    TBenchHome home;
    for (auto _ : state) {
        TLibraryTree tree{TProgramHome(home.Folder)};
        tree.Load();
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}
BENCHMARK(BM_LoadLibraryTree)->Unit(benchmark::kMillisecond);

// The tree is loaded once, and the same tree is saved in every iteration. A failed save reports
// the tree's own error.
void BM_SaveLibraryTree(benchmark::State& state)
{
    TBenchHome home;
    TLibraryTree tree{TProgramHome(home.Folder)};
    tree.Load();
    for (auto _ : state)
        if (!tree.Save())
            state.SkipWithError(tree.LastError.c_str());
}
BENCHMARK(BM_SaveLibraryTree)->Unit(benchmark::kMillisecond);
}
