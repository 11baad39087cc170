#pragma once
// The choices of the dialog that asks for the size and colour depth of a page made
// by conversion: which items it starts on for a page, and the format they stand for.
#include <array>

struct TConvertItem {
    const char* Text;
    int Value; // the side of a size item, the bit count of a depth item
};

inline constexpr std::array<TConvertItem, 5> kDepthItems{{{"Mono (1bpp)", 1},
                                                          {"16 Colors (4bpp)", 4},
                                                          {"256 Colors (8bpp)", 8},
                                                          {"16Bits Colors (16 Bits)", 16},
                                                          {"True Colors (24 Bits)", 24}}};
// The last size item, "Custom", takes the two custom sides.
inline constexpr std::array<TConvertItem, 9> kSizeItems{{{"16 X 16", 16},
                                                         {"24 X 24", 24},
                                                         {"32 X 32", 32},
                                                         {"48 X 48", 48},
                                                         {"64 X 64", 64},
                                                         {"80 X 80", 80},
                                                         {"96 X 96", 96},
                                                         {"128 X 128", 128},
                                                         {"Custom", 0}}};
constexpr int kCustomSizeItem = int(kSizeItems.size()) - 1;
constexpr int kMinCustomSide = 8;
constexpr int kMaxCustomSide = 128;

struct TConvertChoice {
    int SizeItem = -1;  // into kSizeItems; -1 for none
    int DepthItem = -1; // into kDepthItems; -1 for none
    int CustomWidth = 32;
    int CustomHeight = 32;
};

struct TTargetFormat {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    bool operator==(const TTargetFormat&) const = default;
};

// A square page of a listed size starts on that size, any other on "Custom" with its
// sides (kept within the custom range). Depths without an item start on true colours.
TConvertChoice StartingChoice(int width, int height, int bitCount);

// The format the items stand for; both items must be chosen.
TTargetFormat ChosenFormat(const TConvertChoice& choice);
