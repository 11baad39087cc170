/*
 * Resizes bitmaps in two ways. ResampleBitmap copies the source into premultiplied floats and
 * builds a tap list for each axis with MakeTaps. It then filters each row into a buffer of the new
 * width and the source height, and filters that buffer down each column into the result.
 * EnlargeNearest instead maps each output pixel to a single source pixel by integer scaling.
 */
#include "icon/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
struct TTap {
    int Index;
    float Weight;
};
using TTaps = std::vector<std::vector<TTap>>;
using TPixel = std::array<float, 4>; // premultiplied B, G, R and alpha

// Gives, for each of the to output positions, the source indices and weights that make it up; the
// weights of each list sum to about 1. Shrinking 3 to 2 gives {0: 0.667, 1: 0.333} and {1: 0.333,
// 2: 0.667}.
TTaps MakeTaps(int from, int to)
{
    TTaps taps(static_cast<std::size_t>(to));
    double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        auto& list = taps[static_cast<std::size_t>(i)];
        if (to < from) {
            double start = i * scale, end = (i + 1) * scale;
            for (int s = int(start); s < from && s < end; ++s) {
                double overlap = std::min(end, s + 1.0) - std::max(start, double(s));
                if (overlap > 0)
                    list.push_back({s, float(overlap / scale)});
            }
        } else {
            // Equal sizes take this branch too: with scale 1 the centre is i and t is 0, so each
            // output copies one source pixel. Growing 2 to 4, output 1 has centre 0.25 and taps
            // {0: 0.75, 1: 0.25}; output 3's centre clamps to 1, so high equals low and only one
            // tap remains.
            double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(from - 1));
            int low = int(centre);
            int high = std::min(low + 1, from - 1);
            float t = float(centre - low);
            list.push_back({low, 1 - t});
            if (high != low)
                list.push_back({high, t});
        }
    }
    return taps;
}
}

TBitmap ResampleBitmap(const TBitmap& source, int width, int height)
{
    TBitmap result(width, height, TPixelFormat::pf32bit);
    int sw = source.Width(), sh = source.Height();
    if (width == 0 || height == 0 || sw == 0 || sh == 0)
        return result;
    std::vector<TPixel> pixels(std::size_t(sw) * std::size_t(sh));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            TRgba c = source.Pixel(x, y);
            float a = c.A / 255.0f;
            // Colours are scaled by alpha as a fraction while alpha itself stays in 0 to 255. B
            // 200 at A 128 becomes 100.4, which the unpremultiply step turns back into 100.4 × 255
            // / 128 ≈ 200.
            pixels[std::size_t(y) * std::size_t(sw) + std::size_t(x)] = {c.B * a, c.G * a, c.R * a, float(c.A)};
        }
    TTaps across = MakeTaps(sw, width), down = MakeTaps(sh, height);
    std::vector<TPixel> rows(std::size_t(width) * std::size_t(sh));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < width; ++x) {
            TPixel sum{};
            for (const TTap& tap : across[std::size_t(x)])
                for (int k = 0; k < 4; ++k)
                    sum[std::size_t(k)] += tap.Weight * pixels[std::size_t(y) * std::size_t(sw) + std::size_t(tap.Index)][std::size_t(k)];
            rows[std::size_t(y) * std::size_t(width) + std::size_t(x)] = sum;
        }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = result.Row(y);
        for (int x = 0; x < width; ++x) {
            TPixel sum{};
            for (const TTap& tap : down[std::size_t(y)])
                for (int k = 0; k < 4; ++k)
                    sum[std::size_t(k)] += tap.Weight * rows[std::size_t(tap.Index) * std::size_t(width) + std::size_t(x)][std::size_t(k)];
            // Float rounding in the weights can push the sum slightly outside 0 to 255. Where
            // alpha ends at 0, the colour bytes become 0.
            float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            float unpremultiply = alpha > 0 ? 255.0f / alpha : 0;
            for (int k = 0; k < 3; ++k)
                out[4 * x + k] = std::uint8_t(std::clamp(std::lround(sum[std::size_t(k)] * unpremultiply), 0L, 255L));
            out[4 * x + 3] = std::uint8_t(std::lround(alpha));
        }
    }
    return result;
}

TBitmap EnlargeNearest(const TBitmap& source, int width, int height)
{
    TBitmap result(width, height, TPixelFormat::pf32bit);
    int sw = source.Width(), sh = source.Height();
    if (sw == 0 || sh == 0)
        return result;
    std::vector<int> columns(static_cast<std::size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x)
        columns[std::size_t(x)] = int(std::int64_t(x) * sw / width);
    for (int y = 0; y < height; ++y) {
        int sy = int(std::int64_t(y) * sh / height);
        for (int x = 0; x < width; ++x)
            result.SetPixel(x, y, source.Pixel(columns[std::size_t(x)], sy));
    }
    return result;
}
