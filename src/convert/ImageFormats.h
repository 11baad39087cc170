#pragma once
// The image format table: every picture format the program reads, and the 15 it
// writes, with their extensions and the depths a file of the format can be saved at.
#include "convert/ImageCoders.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Depth index: 0 = 1 bit, 1 = 2, 2 = 4, 3 = 8, 4 = 16, 5 = 24, 6 = 32 bits.
struct TISeeImageIO {
    std::string Extension;
    std::string Description;
    bool MultiPicture = false;
    TImageReader Reader = nullptr;
    TImageWriter Writer = nullptr;
    std::vector<std::string> Extensions; // further extensions
    std::uint8_t SavableDepths = 0;      // bit n set for depth index n
    std::uint8_t DefaultDepth = 6;
};

const std::vector<TISeeImageIO>& ImageFormatTable();

// By main or further extension, letter case ignored, with or without a leading dot.
const TISeeImageIO* FindImageFormat(std::string_view extension);

// The pixel format of a depth index: 0 -> 1 bit, 2 -> 4, 3 -> 8, 4 -> 16, any other -> 24 bits.
TPixelFormat PixelFormatOfDepthIndex(int index);
