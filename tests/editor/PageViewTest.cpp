/*
 * Checks the page view. ShownSize keeps sides up to 128 and scales larger pages down to fit 128.
 * RenderPage draws a page with its masked pixels shown in kPageViewColor. ViewToPage maps a shown
 * position back to the page's own pixel.
 */
#include "editor/PageView.h"
#include "icon/PageImage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(PageView, PagesAboveOneHundredTwentyEightAreScaledToFit)
{
    // 256 x 128 keeps its 2:1 ratio as 128 x 64. 1000 x 1 keeps a height of 1.
    const std::pair<TShownPage, TShownPage> cases[] = {
        {{32, 32}, {32, 32}}, {{128, 128}, {128, 128}}, {{20, 12}, {20, 12}},
        {{256, 256}, {128, 128}}, {{256, 128}, {128, 64}}, {{129, 129}, {128, 128}}, {{1000, 1}, {128, 1}},
    };
    for (auto [page, shown] : cases)
        EXPECT_EQ(ShownSize(page.Width, page.Height), shown) << page.Width << "x" << page.Height;
}

TEST(PageView, TransparentPixelsShowTheTealPanel)
{
    TQVIcon icon;
    TBytes page = MakeBmpPage(16, 16, 24, 0, 3); // column 3 masked
    ASSERT_TRUE(icon.AddImage(MakeBmpPage(32, 32, 8)));
    ASSERT_TRUE(icon.AddImage(page));
    TBitmap shown = RenderPage(icon, 1);
    ASSERT_EQ(shown.Width(), 16);
    ASSERT_EQ(shown.Height(), 16);
    TBitmap expected = DecodePage(page);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Only the masked column 3 shows the panel colour. Every other pixel matches the
            // decoded page.
            TRgba want = x == 3 ? kPageViewColor : expected.Pixel(x, y);
            ASSERT_EQ(shown.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(PageView, ALargePageIsShownWholeAndClicksReachItsPixels)
{
    TQVIcon icon;
    ASSERT_TRUE(icon.AddImage(MakePngPage(256, 256, true))); // 4 x 4 checker, left column clear
    TBitmap shown = RenderPage(icon, 0);
    ASSERT_EQ(shown.Width(), 128);
    ASSERT_EQ(shown.Height(), 128);
    // Squares of 2 x 2 shown pixels: white ones at the right end and the bottom.
    EXPECT_EQ(shown.Pixel(127, 1), (TRgba{255, 255, 255, 255}));
    EXPECT_EQ(shown.Pixel(1, 127), (TRgba{255, 255, 255, 255}));
    EXPECT_EQ(shown.Pixel(125, 1), (TRgba{0, 0, 0, 255}));
    // The view is half the page's size, so shown (127, 64) maps to page (254, 128).
    int x = 127, y = 64;
    ViewToPage(icon, 0, x, y);
    EXPECT_EQ(x, 254);
    EXPECT_EQ(y, 128);
}

TEST(PageView, ThePageItselfIsShownAmongPagesOfOneSize)
{
    // Asked for 32 x 32 at 4 bits, the kernel's search settles on the deeper page before it.
    TQVIcon icon;
    TBytes shallow = MakeBmpPage(32, 32, 4, 1);
    ASSERT_TRUE(icon.AddImage(MakeBmpPage(32, 32, 8)));
    ASSERT_TRUE(icon.AddImage(shallow));
    // Page 1 is rendered, and its pixels must match the shallow page, not page 0 of the same size.
    TBitmap shown = RenderPage(icon, 1);
    TBitmap expected = DecodePage(shallow);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += shown.Pixel(x, y) != expected.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}
