#pragma once
// Reducing colours to the palettes of the 1, 4 and 8 bit formats.
#include "icon/Bitmap.h"

#include <cstdint>
#include <vector>

// Black and white for 1 bit; the standard 16-colour Windows palette for 4 bits.
const std::vector<TRgba>& BlackWhitePalette();
const std::vector<TRgba>& StandardPalette16();

std::uint8_t NearestPaletteIndex(const std::vector<TRgba>& palette, TRgba colour);

struct TIndexedPixels {
    std::vector<TRgba> Palette;
    std::vector<std::uint8_t> Indices; // one per pixel, top row first
};

// 1 bit: black or white by luminance; 4 bits: nearest standard colour; 8 bits: an
// optimised palette of at most 256 colours. Alpha is ignored.
TIndexedPixels ReduceColours(const std::vector<TRgba>& pixels, int width, int height, int bitCount);
