// Speed of reading and writing a large icon library.
#include "BenchPages.h"
#include "library/IconGroupCount.h"
#include "library/QVIcl.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {
// A library of count icons, each with pages 16x16x4, 32x32x8 and 48x48x32.
void Fill(TQVIconList& list, int count)
{
    for (int i = 0; i < count; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBenchPage(16, TPixelFormat::pf4bit, i));
        icon->AddImage(MakeBenchPage(32, TPixelFormat::pf8bit, i));
        icon->AddImage(MakeBenchPage(48, TPixelFormat::pf32bit, i));
        icon->SetName("Icon number " + std::to_string(i));
        list.Add(std::move(icon));
    }
}

std::filesystem::path LibraryPath()
{
    return std::filesystem::temp_directory_path() / ("vexilon-bench-" + std::to_string(getpid()) + ".icl");
}

// A library of state.range(0) icons on disk, for the benchmarks that read one.
std::filesystem::path SavedLibrary(benchmark::State& state)
{
    TQVIconList source;
    Fill(source, int(state.range(0)));
    std::filesystem::path path = LibraryPath();
    TQVIcl library;
    if (!library.SaveToFile(path, source))
        state.SkipWithError(library.LastError.c_str());
    return path;
}

void BM_LoadIcl(benchmark::State& state)
{
    std::filesystem::path path = SavedLibrary(state);
    TQVIcl library;
    for (auto _ : state) {
        TQVIconList list;
        int count = 0;
        library.LoadFromFile(path, list, count);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadIcl)->Arg(10000)->Unit(benchmark::kMillisecond);

// The icon count a row of the Folders tab shows, for the same library as BM_LoadIcl.
void BM_CountIclIcons(benchmark::State& state)
{
    std::filesystem::path path = SavedLibrary(state);
    for (auto _ : state)
        if (CountFileIconGroups(path) != state.range(0))
            state.SkipWithError("wrong count");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_CountIclIcons)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveIcl(benchmark::State& state)
{
    TQVIconList source;
    Fill(source, int(state.range(0)));
    std::filesystem::path path = LibraryPath();
    TQVIcl library;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.SaveToFile(path, source));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveIcl)->Arg(10000)->Unit(benchmark::kMillisecond);
}
