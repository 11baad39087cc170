// Speed of the keyword search over many libraries on disk, read in parallel.
#include "BenchFolder.h"
#include "BenchPages.h"
#include "library/QVIcl.h"
#include "tools/IconSearch.h"

#include <benchmark/benchmark.h>

namespace {
// range(0) libraries of range(1) icons each, in classic library form (16 and 32 at 4
// and 8 bits); every tenth icon is an arrow. All icons are tested and read.
void BM_SearchLibraries(benchmark::State& state)
{
    TBenchFolder folder("search");
    const int libraries = int(state.range(0)), perLibrary = int(state.range(1));
    std::vector<std::filesystem::path> files;
    TQVIcl writer;
    for (int file = 0; file < libraries; ++file) {
        TQVIconList list;
        for (int i = 0; i < perLibrary; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            int seed = file * perLibrary + i;
            icon->AddImage(MakeBenchPage(16, TPixelFormat::pf4bit, seed));
            icon->AddImage(MakeBenchPage(32, TPixelFormat::pf4bit, seed));
            icon->AddImage(MakeBenchPage(32, TPixelFormat::pf8bit, seed));
            icon->SetName((i % 10 == 0 ? "Arrow " : "Icon ") + std::to_string(seed));
            list.Add(std::move(icon));
        }
        files.push_back(folder.Path() / ("library" + std::to_string(file) + ".icl"));
        if (!writer.SaveToFile(files.back(), list))
            state.SkipWithError(writer.LastError.c_str());
    }
    for (auto _ : state) {
        TQVIconList found;
        TIconBatch batch(files, IconSearchFilter({"arrow", 0xFF, 0x3FF}));
        batch.Run([&](TIconBatchStep& step) { found.MoveAppend(step.Icons); });
        if (found.Count() != libraries * ((perLibrary + 9) / 10))
            state.SkipWithError("wrong number of icons found");
    }
    state.SetItemsProcessed(state.iterations() * libraries * perLibrary);
}
BENCHMARK(BM_SearchLibraries)->Args({1000, 100})->Unit(benchmark::kMillisecond)->UseRealTime();
}
