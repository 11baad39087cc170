#pragma once
// An icon page made from a picture as the convert-image dialog makes it: a part of
// the picture brought to the target size (area averaging where it shrinks) and
// colour depth, then stored as a page whose pixels of the colour at a picked point
// are transparent. Failures throw EVexilonError.
#include "icon/Bitmap.h"

#include <cstdint>
#include <vector>

// Sides above this are stored PNG-compressed.
constexpr int kMaxBmpPageSide = 128;
// The largest side a page made here may have: an icon file's directory holds no more.
constexpr int kMaxConvertedSide = 256;

struct TPageRecipe {
    TRect Part{};       // in picture pixels; empty: the whole picture
    int Width = 32;     // 1 to kMaxConvertedSide
    int Height = 32;
    int BitCount = 24;  // 1, 4, 8, 16, 24, or 32 keeping the picture's alpha
    bool Transparent = false;
    int X = 0, Y = 0;   // the page pixel whose colour becomes transparent
};

// The part of the picture as 32 bits, transparent where it reaches beyond the
// picture; an empty part gives the whole picture.
TBitmap CopyPicturePart(const TBitmap& picture, const TRect& part);

// The part at the recipe's size and depth (its transparency fields are not used).
// Below 32 bits the picture's transparent pixels lie over white.
TBitmap MakePreview(const TBitmap& picture, const TPageRecipe& recipe);

// The page image of a preview at its own size and depth: a BMP page, or a PNG page
// (32 bits) when a side is above kMaxBmpPageSide. With transparent, the pixels of
// the colour at (x, y) become transparent; a point outside the page changes nothing.
std::vector<std::uint8_t> MakePreviewPage(const TBitmap& preview, bool transparent, int x, int y);

// Both steps: the page image the recipe makes of the picture.
std::vector<std::uint8_t> MakeIconPage(const TBitmap& picture, const TPageRecipe& recipe);
