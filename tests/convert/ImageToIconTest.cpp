/*
 * Checks MakeIconPage, which turns a picture and a TPageRecipe into icon page bytes. Each test
 * reads the bytes back with DecodePage or ReadPageFormat and checks one rule. Those rules cover
 * shrinking by averaging, the chosen part, size and depth and when a page becomes PNG, whether
 * alpha is kept or laid over white, the picked colour turning transparent, and recipes or pictures
 * refused with EVexilonError.
 */
#include "convert/ImageToIcon.h"

#include "common/Error.h"
#include "icon/PageImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
constexpr TRgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Left half red, right half blue; the top row transparent.
TBitmap Halves(int width, int height)
{
    TBitmap picture(width, height, TPixelFormat::pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, y == 0 ? kClear : x < width / 2 ? kRed : kBlue);
    return picture;
}

TBitmap Checker(int side)
{
    // Alternating black and white pixels, with white where x + y is odd.
    TBitmap picture(side, side, TPixelFormat::pf24bit);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, (x + y) % 2 ? TRgba{255, 255, 255} : TRgba{0, 0, 0});
    return picture;
}

int Count(const TBitmap& page, auto&& test)
{
    int count = 0;
    for (const TRgba& pixel : page.ToRgba())
        count += test(pixel);
    return count;
}
}

TEST(ImageToIcon, ShrinkingAveragesTheArea)
{
    // Halving the size puts two black and two white pixels in each 2 X 2 block. Their mean is
    // 127.5, so every pixel must be a grey within 1 of 128.
    TBitmap page = DecodePage(MakeIconPage(Checker(64), {.Width = 32, .Height = 32}));
    ASSERT_EQ(page.Width(), 32);
    EXPECT_EQ(Count(page, [](TRgba p) { return std::abs(p.R - 128) <= 1 && p.R == p.G && p.G == p.B; }), 32 * 32);
}

TEST(ImageToIcon, ThePartChosenIsTheOneUsed)
{
    TBitmap picture = Halves(40, 20);
    // The part spans x 25-35, y 5-15, which lies wholly in the blue right half (x >= 20) and below
    // the clear top row.
    TBitmap page = DecodePage(MakeIconPage(picture, {.Part = {25, 5, 35, 15}, .Width = 16, .Height = 16}));
    EXPECT_EQ(Count(page, [](TRgba p) { return p == kBlue; }), 16 * 16);
    // Beyond the picture the part is transparent.
    page = DecodePage(MakeIconPage(picture, {.Part = {-10, 1, 10, 11}, .Width = 20, .Height = 10, .BitCount = 32}));
    EXPECT_EQ(Count(page, [](TRgba p) { return p.A == 0; }), 100);
    EXPECT_EQ(Count(page, [](TRgba p) { return p == kRed; }), 100);
}

TEST(ImageToIcon, PagesHaveTheSizeAndDepthAskedFor)
{
    struct Case {
        int side, bitCount;
        bool png;
        int pageBits;
    };
    // At 256 the page is PNG and 32-bit even when 24 bits are asked; smaller sides keep the asked
    // depth as a BMP page.
    for (Case c : {Case{16, 1, false, 1}, {24, 4, false, 4}, {32, 8, false, 8}, {48, 16, false, 16},
                   {64, 24, false, 24}, {128, 32, false, 32}, {256, 24, true, 32}, {256, 32, true, 32}}) {
        TPageFormat format = ReadPageFormat(MakeIconPage(Halves(300, 300), {.Width = c.side, .Height = c.side,
                                                                            .BitCount = c.bitCount}));
        EXPECT_EQ(format.Width, c.side) << c.bitCount;
        EXPECT_EQ(format.Height, c.side) << c.bitCount;
        EXPECT_EQ(format.BitCount, c.pageBits) << c.side;
        EXPECT_EQ(format.Png, c.png) << c.side;
    }
}

TEST(ImageToIcon, ThirtyTwoBitsKeepTheAlphaOtherDepthsLieOverWhite)
{
    // Halves has a clear top row. At 32 bits it stays clear; at 24 bits it is laid over white and
    // becomes opaque white.
    TBitmap kept = DecodePage(MakeIconPage(Halves(32, 32), {.BitCount = 32}));
    TBitmap flat = DecodePage(MakeIconPage(Halves(32, 32), {.BitCount = 24}));
    EXPECT_EQ(kept.Pixel(3, 0).A, 0);
    EXPECT_EQ(kept.Pixel(3, 5), kRed);
    EXPECT_EQ(flat.Pixel(3, 0), (TRgba{255, 255, 255, 255}));
    EXPECT_EQ(flat.Pixel(30, 5), kBlue);
    // A 32-bit picture whose alpha is all 0 knows no alpha: it is opaque.
    TBitmap noAlpha(8, 8, TPixelFormat::pf32bit);
    TBitmap page = DecodePage(MakeIconPage(noAlpha, {.Width = 8, .Height = 8, .BitCount = 32}));
    EXPECT_EQ(Count(page, [](TRgba p) { return p == TRgba{0, 0, 0, 255}; }), 64);
}

TEST(ImageToIcon, ThePickedColourBecomesTransparent)
{
    TBitmap picture = Halves(64, 64);
    for (int bitCount : {4, 8, 24, 32})
        for (int side : {32, 256}) {
            // X and Y point into the preview at the right edge, mid-height, where the picture is
            // blue.
            TPageRecipe recipe{.Width = side, .Height = side, .BitCount = bitCount, .X = side - 1, .Y = side / 2};
            TBitmap plain = DecodePage(MakeIconPage(picture, recipe));
            // The same recipe is run with and without Transparent, so the two decodes differ only
            // by the cleared pixels.
            recipe.Transparent = true;
            TBitmap page = DecodePage(MakeIconPage(picture, recipe));
            std::string where = std::to_string(side) + " x " + std::to_string(bitCount);
            TRgba picked = plain.Pixel(recipe.X, recipe.Y);
            int cleared = 0, kept = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // The colour is the red, green and blue: a half-clear pixel of it goes too.
                    TRgba pixel = plain.Pixel(x, y);
                    bool clear = pixel.R == picked.R && pixel.G == picked.G && pixel.B == picked.B;
                    cleared += clear && page.Pixel(x, y).A == 0;
                    kept += !clear && page.Pixel(x, y) == plain.Pixel(x, y);
                }
            // Blue covers about half of the page, so more than a third must be cleared.
            EXPECT_GT(cleared, side * side / 3) << where;
            // Every pixel is either cleared or left exactly as it was without the pick.
            EXPECT_EQ(cleared + kept, side * side) << where;
            // Red pixels on the left side keep their colour.
            EXPECT_EQ(page.Pixel(1, side / 2), kRed) << where;
        }
}

TEST(ImageToIcon, RefusesWhatNoIconHolds)
{
    TBitmap picture = Halves(20, 20);
    // Refused recipes: a bit count of 12, width 0, a height above kMaxConvertedSide, and a part at
    // 30-40 wholly outside the 20 X 20 picture.
    for (TPageRecipe recipe : {TPageRecipe{.BitCount = 12}, TPageRecipe{.Width = 0},
                               TPageRecipe{.Height = kMaxConvertedSide + 1}, TPageRecipe{.Part = {30, 30, 40, 40}}})
        EXPECT_THROW(MakeIconPage(picture, recipe), EVexilonError);
    // An empty bitmap is refused as well.
    EXPECT_THROW(MakeIconPage(TBitmap(), {}), EVexilonError);
}
