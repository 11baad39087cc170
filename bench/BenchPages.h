#pragma once
// Page images for benchmarks: side x side at the format, pixels varying with the seed.
#include "icon/Dib.h"
#include "icon/IconKernel.h"

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> MakeBenchPage(int side, TPixelFormat format, int seed)
{
    TBitmap bitmap(side, side, format);
    for (int y = 0; y < side; ++y)
        for (std::size_t x = 0; x < bitmap.Stride(); ++x)
            bitmap.Row(y)[x] = std::uint8_t(x * 7 + std::size_t(y) * 3 + std::size_t(seed) * 13 + std::size_t(seed) / 256);
    std::vector<std::uint8_t> dib = EncodePackedDib(bitmap);
    std::uint32_t size = 0;
    DIBToIconImage(nullptr, dib, size);
    std::vector<std::uint8_t> page(size);
    DIBToIconImage(page.data(), dib, size);
    return page;
}
