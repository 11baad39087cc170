// Speed of the list-wide icon operations on large libraries.
#include "BenchPages.h"
#include "icon/QVIconList.h"

#include <benchmark/benchmark.h>

namespace {
// count icons of two pages each, one in every ten a copy of an earlier one.
void Fill(TQVIconList& list, int count)
{
    // The seed picks the pages: for i = 9 the seed is 4, so icon 9 gets pages from seeds 4 and 5,
    // the same as icon 4; for other i the seed is i itself.
    for (int i = 0; i < count; ++i) {
        int seed = i % 10 == 9 ? i / 2 : i;
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBenchPage(32, TPixelFormat::pf8bit, seed));
        icon->AddImage(MakeBenchPage(32, TPixelFormat::pf8bit, seed + 1));
        list.Add(std::move(icon));
    }
}

// Only RemoveDuplicates is timed. The list it shrinks is built again for each iteration while the
// timer is paused, so every pass starts from the same range(0) icons.
void BM_RemoveDuplicates(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TQVIconList list;
        Fill(list, int(state.range(0)));
        state.ResumeTiming();
        int removed = 0;
        // The count of removed icons comes back through the reference, and DoNotOptimize keeps it
        // alive.
        list.RemoveDuplicates(removed);
        benchmark::DoNotOptimize(removed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveDuplicates)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One icon with 18 pages (six sides at 4, 8 and 32 bits), searched for 48 x 48 at 32 bits, which
// is one of its pages.
void BM_FindBestImage(benchmark::State& state)
{
    TQVIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        for (int bits : {4, 8, 32}) {
            // The result of PixelFormatForBitCount is used without a check, so each bit count in
            // the list must map to a format.
            TBitmap bitmap(side, side, *PixelFormatForBitCount(bits));
            icon.AddImageFromBitmap(bitmap, true, side, side, false, 0, 0);
        }
    for (auto _ : state)
        benchmark::DoNotOptimize(icon.FindBestImage(48, 48, 32));
}
BENCHMARK(BM_FindBestImage);
}
