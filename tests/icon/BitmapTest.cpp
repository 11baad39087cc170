/*
 * Checks TBitmap's pixel-format conversions, resizing and size limits, and ResampleBitmap's
 * shrinking and enlarging. Each test fills a small bitmap through SetPixel, converts or resamples
 * it, and reads the result back through Pixel or the raw Row bytes.
 */
#include "icon/Bitmap.h"
#include "icon/ColorReduction.h"
#include "icon/Resample.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Builds a 32-bit bitmap in which every pixel has the same colour, so any pixel read after a
// conversion shows the rule that was applied.
TBitmap Filled(int width, int height, TRgba colour)
{
    TBitmap bitmap(width, height, TPixelFormat::pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, colour);
    return bitmap;
}
}

TEST(Bitmap, ColourReductionFollowsTheDepthRules)
{
    struct Case {
        TPixelFormat format;
        TRgba in;
        TRgba out;
    };
    // At 16 bits each channel keeps its top five bits and is widened again by repeating them: red
    // 0xF8 keeps 31 and reads back as 0xFF, while green 0x84 and blue 0x08 survive unchanged. At
    // 24 bits alpha 40 is lost and reads back as 255.
    const Case cases[] = {
        {TPixelFormat::pf1bit, {200, 200, 200, 255}, {255, 255, 255, 255}}, // light: white
        {TPixelFormat::pf1bit, {255, 0, 0, 255}, {0, 0, 0, 255}},           // red is dark by luminance
        {TPixelFormat::pf4bit, {250, 10, 10, 255}, {255, 0, 0, 255}},       // nearest standard colour
        {TPixelFormat::pf4bit, {190, 190, 200, 255}, {192, 192, 192, 255}}, // silver
        {TPixelFormat::pf16bit, {0xF8, 0x84, 0x08, 255}, {0xFF, 0x84, 0x08, 255}},
        {TPixelFormat::pf24bit, {1, 2, 3, 40}, {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        TBitmap bitmap = Filled(3, 2, c.in);
        bitmap.SetPixelFormat(c.format);
        // The far corner is read, so a conversion that touched only the first pixel would fail.
        EXPECT_EQ(bitmap.Pixel(2, 1), c.out) << BitCountOf(c.format) << " bits";
    }
}

TEST(Bitmap, SixteenBitsAreFiveFiveFive)
{
    TBitmap bitmap = Filled(1, 1, {0xFF, 0x00, 0x08, 255});
    bitmap.SetPixelFormat(TPixelFormat::pf16bit);
    // The two bytes form the little-endian word 0x7C01: red 31 shifted left by ten gives 0x7C00,
    // blue 0x08 becomes 1, and green is 0.
    EXPECT_EQ(bitmap.Row(0)[0], 0x01); // blue 1 in the low five bits
    EXPECT_EQ(bitmap.Row(0)[1], 0x7C); // red 31 in bits 10 to 14, top bit clear
}

TEST(Bitmap, EightBitsKeepFewColoursExactly)
{
    const TRgba colours[] = {{10, 20, 30, 255}, {200, 100, 50, 255}, {0, 255, 0, 255}};
    TBitmap bitmap(9, 7, TPixelFormat::pf32bit);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            bitmap.SetPixel(x, y, colours[(x + y) % 3]);
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    // Three colours fit the palette exactly, so every pixel must read back unchanged.
    ASSERT_LE(bitmap.Palette().size(), 256u);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), colours[(x + y) % 3]) << x << "," << y;
}

TEST(Bitmap, EightBitsReduceManyColoursToAPalette)
{
    // The gradient has far more than 256 colours, so the palette can only approximate them; the
    // corner was 252, 252, 252 and must stay within 24 of that in red and green.
    TBitmap bitmap(64, 64, TPixelFormat::pf24bit);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            bitmap.SetPixel(x, y, {std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t((x + y) * 2), 255});
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    EXPECT_LE(bitmap.Palette().size(), 256u);
    TRgba corner = bitmap.Pixel(63, 63);
    EXPECT_NEAR(corner.R, 252, 24);
    EXPECT_NEAR(corner.G, 252, 24);
}

TEST(Bitmap, ThirtyTwoBitsKeepAlphaAndComeOpaqueFromOtherDepths)
{
    // Passing through 24 bits loses alpha 100; back at 32 bits the colour is kept and alpha is
    // 255.
    TBitmap bitmap = Filled(2, 2, {9, 8, 7, 100});
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap.Pixel(1, 1), (TRgba{9, 8, 7, 255}));
}

TEST(Bitmap, SetSizeKeepsTheTopLeftContent)
{
    TBitmap bitmap = Filled(4, 4, {1, 2, 3, 255});
    // Width grows to 6 while height shrinks to 2: pixel (3, 1) keeps its colour and the new column
    // 5 is transparent.
    bitmap.SetSize(6, 2);
    EXPECT_EQ(bitmap.Pixel(3, 1), (TRgba{1, 2, 3, 255}));
    EXPECT_EQ(bitmap.Pixel(5, 1).A, 0);
}

TEST(Bitmap, RefusesSizesBeyondTheLimits)
{
    // A side one past kMaxSide, a 20000 by 20000 area and a negative width are all refused with an
    // exception.
    EXPECT_ANY_THROW(TBitmap(TBitmap::kMaxSide + 1, 1));
    EXPECT_ANY_THROW(TBitmap(20000, 20000));
    EXPECT_ANY_THROW(TBitmap(-1, 4));
}

TEST(Resample, ShrinkingAveragesAreas)
{
    // Halving a 4x4 checkerboard averages two black and two white pixels into each output pixel,
    // 127.5, so every result is 128 give or take 1.
    TBitmap checker(4, 4, TPixelFormat::pf24bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.SetPixel(x, y, (x + y) % 2 ? TRgba{255, 255, 255, 255} : TRgba{0, 0, 0, 255});
    TBitmap half = ResampleBitmap(checker, 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_NEAR(half.Pixel(x, y).R, 128, 1);
}

TEST(Resample, TransparentPixelsLendNoColour)
{
    // Red at alpha 0 adds nothing to the colour, so the mix is pure blue, while alpha averages 0
    // and 255 to about 128.
    TBitmap pair(2, 1, TPixelFormat::pf32bit);
    pair.SetPixel(0, 0, {255, 0, 0, 0});
    pair.SetPixel(1, 0, {0, 0, 255, 255});
    TRgba mixed = ResampleBitmap(pair, 1, 1).Pixel(0, 0);
    EXPECT_EQ(mixed.R, 0);
    EXPECT_EQ(mixed.B, 255);
    EXPECT_NEAR(mixed.A, 128, 1);
}

TEST(Resample, EnlargingIsBilinearAndKeepsTheEnds)
{
    TBitmap pair(2, 1, TPixelFormat::pf24bit);
    pair.SetPixel(0, 0, {0, 0, 0, 255});
    pair.SetPixel(1, 0, {200, 200, 200, 255});
    // Widening 2 pixels to 8 keeps the end values 0 and 200 and never decreases from left to
    // right, with the middle strictly between them.
    TBitmap wide = ResampleBitmap(pair, 8, 1);
    EXPECT_EQ(wide.Pixel(0, 0).R, 0);
    EXPECT_EQ(wide.Pixel(7, 0).R, 200);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(wide.Pixel(x, 0).R, wide.Pixel(x - 1, 0).R);
    EXPECT_GT(wide.Pixel(4, 0).R, 0);
    EXPECT_LT(wide.Pixel(4, 0).R, 200);
}
