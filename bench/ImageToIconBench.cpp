// Speed of making an icon page from a photo-sized picture, as the converter and
// vxicon convert do for each size.
#include "convert/ImageToIcon.h"

#include <benchmark/benchmark.h>

namespace {
void BM_IconPageFromPhoto(benchmark::State& state)
{
    TBitmap photo(4000, 3000, TPixelFormat::pf24bit);
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x)
            photo.SetPixel(x, y, {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y), 255});
    TPageRecipe recipe;
    recipe.Width = recipe.Height = int(state.range(0));
    recipe.BitCount = 32;
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeIconPage(photo, recipe));
}
BENCHMARK(BM_IconPageFromPhoto)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);
}
