/*
 * Drives TImageConverter without a window, through its mode, mouse and size calls. A picture of
 * four coloured quadrants lets each test count one colour in the preview to see which area was
 * taken. The tests cover zoom steps and their limits, free and fixed marquees, and how shown
 * coordinates map back to picture pixels. They also cover the preview's size and depth, the
 * transparent pick being dropped when either changes, and pages of a loaded file, including a load
 * that fails.
 */
#include "convert/ImageConverter.h"

#include "convert/ImageCoders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
constexpr TRgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Four quadrants: red, green above; blue, white below.
TBitmap Quadrants(int side)
{
    TBitmap picture(side, side, TPixelFormat::pf24bit);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, y < side / 2 ? (x < side / 2 ? kRed : kGreen) : (x < side / 2 ? kBlue : kWhite));
    return picture;
}

// How many preview pixels have the colour.
int CountOf(const TBitmap& bitmap, TRgba colour)
{
    int count = 0;
    // Compares all four channels, so only exact, opaque matches count.
    for (const TRgba& pixel : bitmap.ToRgba())
        count += pixel == colour;
    return count;
}

// A press, a move halfway, a move to the end, then the release at the end, so the marquee sees
// real motion before it ends.
void Drag(TImageConverter& converter, int x0, int y0, int x1, int y1)
{
    converter.MouseDown(x0, y0);
    converter.MouseMove((x0 + x1) / 2, (y0 + y1) / 2);
    converter.MouseMove(x1, y1);
    converter.MouseUp(x1, y1);
}
}

TEST(ImageConverter, ZoomStepsByAQuarterRoundedEachTime)
{
    struct Case {
        std::vector<bool> steps; // true zooms in
        int side;
        const char* scaling;
    };
    // Each step scales by 1.25 and rounds. Three steps in from 100 give 125, 156 and 195; two out
    // give 80 and 64; in then out returns to 100.
    const Case cases[] = {
        {{true, true, true}, 195, "Scaling: 195%"},
        {{false, false}, 64, "Scaling: 64%"},
        {{true, false}, 100, "Scaling: 100%"},
    };
    for (const Case& c : cases) {
        TImageConverter converter;
        converter.SetPicture(Quadrants(100));
        for (bool in : c.steps) {
            converter.SetMode(in ? TImageConverter::cmZoomIn : TImageConverter::cmZoomOut);
            // In the zoom modes, a press and release at one point is one zoom step.
            converter.MouseDown(10, 10);
            converter.MouseUp(10, 10);
        }
        EXPECT_EQ(converter.ShownWidth(), c.side);
        EXPECT_EQ(converter.ImageSizeText(), "Image size: " + std::to_string(c.side) + " X " + std::to_string(c.side));
        EXPECT_EQ(converter.ScalingText(), c.scaling);
    }
    // No picture: nothing to zoom, no sizes.
    TImageConverter empty;
    empty.Zoom(true);
    EXPECT_EQ(empty.ImageSizeText(), "Image size: none");
    EXPECT_EQ(empty.ScalingText(), "Scaling: none");
    // The shown picture stops growing at its limit, and shrinking where a step no
    // longer changes it (2 / 1.25 rounds to 2).
    TImageConverter converter;
    converter.SetPicture(Quadrants(4));
    // Sixty steps in would pass the limit. The width must end within one step of kMaxShownSide.
    for (int i = 0; i < 60; ++i)
        converter.Zoom(true);
    EXPECT_LE(converter.ShownWidth(), TImageConverter::kMaxShownSide);
    EXPECT_GT(converter.ShownWidth(), TImageConverter::kMaxShownSide / 1.25);
    // From the limit down: for example 4 / 1.25 rounds to 3, 3 / 1.25 to 2, and 2 / 1.25 rounds
    // back to 2, where it stays.
    for (int i = 0; i < 80; ++i)
        converter.Zoom(false);
    EXPECT_EQ(converter.ShownWidth(), 2);
    // Reload returns the picture at its own size.
    converter.Reload();
    EXPECT_EQ(converter.ShownWidth(), 4);
}

TEST(ImageConverter, FreeMarqueeSelectsTheDraggedAreaWhicheverWay)
{
    // The green quadrant is x 32-64, y 0-32 in a 64-pixel picture.
    for (bool backwards : {false, true}) {
        TImageConverter converter;
        converter.SetPicture(Quadrants(64));
        converter.SetMode(TImageConverter::cmFreeMarquee);
        // The green quadrant, dragged top-left to bottom-right or back.
        converter.MouseDown(backwards ? 64 : 32, backwards ? 32 : 0);
        converter.MouseMove(backwards ? 40 : 56, 20);
        // While dragging, the size is signed from the press point. Going back from (64, 32) to
        // (40, 20) gives 40 - 64 = -24 and 20 - 32 = -12.
        EXPECT_EQ(converter.SelectedSizeText(), backwards ? "Selected size: -24 X -12" : "Selected size: 24 X 20");
        ASSERT_TRUE(converter.FreeFrame());
        // The free frame exists only during a drag, and its Right follows the pointer's x.
        EXPECT_EQ(converter.FreeFrame()->Right, backwards ? 40 : 56);
        converter.MouseUp(backwards ? 32 : 64, backwards ? 0 : 32);
        EXPECT_FALSE(converter.FreeFrame());
        EXPECT_EQ(converter.SelectedSizeText(), "Selected size: No");
        // After release, both directions must take the same 32 X 32 green area, so the corners are
        // put in order.
        EXPECT_EQ(CountOf(converter.Preview(), kGreen), 32 * 32) << backwards;
    }
}

TEST(ImageConverter, MarqueesTakeThePagePixelsUnderTheZoomedArea)
{
    TImageConverter converter;
    converter.SetPicture(Quadrants(100));
    converter.Zoom(true); // 125 X 125: the blue quadrant lies at (0, 63)-(62, 125)
    converter.SetMode(TImageConverter::cmFreeMarquee);
    Drag(converter, 0, 63, 62, 125);
    EXPECT_EQ(CountOf(converter.Preview(), kBlue), 32 * 32);
    // The whole picture at any zoom is the whole page.
    converter.Zoom(false);
    converter.Zoom(false);
    // WholePicture at 64% zoom must give the same preview as at 100%.
    converter.WholePicture();
    EXPECT_EQ(converter.Preview().ToRgba(), [] {
        TImageConverter direct;
        direct.SetPicture(Quadrants(100));
        direct.WholePicture();
        return direct.Preview().ToRgba();
    }());
    // A click without a drag keeps the selection.
    Drag(converter, 5, 5, 5, 5);
    // The whole picture stays selected, so the white quadrant fills a quarter of the preview: 16 X
    // 16.
    EXPECT_EQ(CountOf(converter.Preview(), kWhite), 16 * 16);
}

TEST(ImageConverter, FixedMarqueeFramesTheTargetAreaEndingAtThePointer)
{
    TImageConverter converter;
    converter.SetPicture(Quadrants(64));
    // The fixed frame exists only in fixed-marquee mode and only once a target size is known.
    EXPECT_FALSE(converter.FixedFrame());
    converter.SetMode(TImageConverter::cmFixedMarquee);
    // In fixed-marquee mode the view does not scroll.
    EXPECT_FALSE(converter.ViewScrolls());
    converter.SetTargetSize(16, 16);
    ASSERT_TRUE(converter.FixedFrame());
    // Before any move, the pointer counts as (-10, -10). The frame spans from pointer - size - 2
    // to pointer + 2: Left -28, Bottom -8.
    EXPECT_EQ(converter.FixedFrame()->Left, -10 - 16 - 2);
    EXPECT_EQ(converter.FixedFrame()->Bottom, -10 + 2);
    EXPECT_EQ(converter.SelectedSizeText(), "Selected size: 16 X 16");
    converter.MouseMove(60, 20);
    // At (60, 20): Left 42, Top 2, Right 62.
    EXPECT_EQ(converter.FixedFrame()->Left, 60 - 16 - 2);
    EXPECT_EQ(converter.FixedFrame()->Top, 20 - 16 - 2);
    EXPECT_EQ(converter.FixedFrame()->Right, 62);
    // Released elsewhere: the area framed last is taken, the frame moves to the release point.
    converter.MouseUp(20, 60);
    // The area taken is the 16 X 16 ending at (60, 20), inside the green quadrant. Releasing at
    // (20, 60) does not change it.
    EXPECT_EQ(CountOf(converter.Preview(), kGreen), 16 * 16);
    EXPECT_EQ(converter.FixedFrame()->Right, 22);
    // A new size puts the frame back at its start; leaving the mode takes it away.
    converter.SetTargetSize(24, 24);
    // With size 24, the frame is back at the start pointer (-10, -10): Right = -10 + 2 = -8.
    EXPECT_EQ(converter.FixedFrame()->Right, -8);
    converter.SetMode(TImageConverter::cmZoomIn);
    EXPECT_FALSE(converter.FixedFrame());
    EXPECT_TRUE(converter.ViewScrolls());
}

TEST(ImageConverter, PreviewHasTheTargetSizeAndDepthAndDropsThePickOnChange)
{
    TImageConverter converter;
    converter.SetPicture(Quadrants(200));
    // No preview exists until an area is selected.
    EXPECT_FALSE(converter.HasPreview());
    converter.WholePicture();
    struct Case {
        int width, height, bitCount;
    };
    for (Case c : {Case{32, 32, 24}, {128, 100, 24}, {16, 16, 4}, {256, 256, 32}, {48, 48, 1}}) {
        // Changing the target size or the bit count each clears a transparent pick, so the test
        // picks again before each change.
        converter.PickTransparent(1, 1);
        ASSERT_TRUE(converter.Transparent());
        converter.SetTargetSize(c.width, c.height);
        EXPECT_FALSE(converter.Transparent());
        converter.PickTransparent(1, 1);
        converter.SetBitCount(c.bitCount);
        EXPECT_FALSE(converter.Transparent());
        EXPECT_EQ(converter.Preview().Width(), c.width);
        EXPECT_EQ(converter.Preview().Height(), c.height);
        EXPECT_EQ(converter.Preview().BitCount(), c.bitCount);
    }
}

TEST(ImageConverter, ThePickedColourIsTransparentInTheIcon)
{
    TImageConverter converter;
    converter.SetPicture(Quadrants(64));
    converter.WholePicture();
    // The preview of the whole 64-pixel picture is 32 X 32, so (20, 20) falls in the white
    // lower-right quadrant.
    converter.PickTransparent(20, 20); // the white quadrant
    ASSERT_TRUE(converter.Transparent());
    EXPECT_EQ(converter.TransparentColour(), kWhite);
    TBitmap icon = converter.PreviewAsIcon();
    EXPECT_EQ(icon.Pixel(31, 31).A, 0);
    EXPECT_EQ(icon.Pixel(0, 0), kRed);
    // Exactly the 16 X 16 white pixels become fully clear, with black colour and alpha 0.
    EXPECT_EQ(CountOf(icon, TRgba{0, 0, 0, 0}), 16 * 16);
    // A point outside the preview picks nothing.
    converter.SetBitCount(24);
    converter.PickTransparent(32, 5);
    EXPECT_FALSE(converter.Transparent());
}

TEST(ImageConverter, PagesOfAFileAndFilesThatDoNotLoad)
{
    TTempDir dir;
    // Three 8 X 8 frames, each filled with palette index 0, 1 or 2: red, green and blue.
    std::vector<TRgba> global{kRed, kGreen, kBlue, kWhite};
    std::vector<TGifFrame> frames;
    for (std::uint8_t colour = 0; colour < 3; ++colour)
        frames.push_back({0, 0, 8, 8, {}, std::vector<std::uint8_t>(64, colour)});
    WriteFileBytes(dir / "three.gif", MakeGif(8, 8, global, frames));

    TImageConverter converter;
    ASSERT_TRUE(converter.LoadFile(dir / "three.gif")) << converter.ErrorText;
    EXPECT_EQ(converter.SourceLabel(), "Source: three.gif");
    // Pages are named by their index.
    EXPECT_EQ(converter.PageNames(), (std::vector<std::string>{"0", "1", "2"}));
    converter.Zoom(true);
    // Choosing the page already shown returns false and keeps the 125% zoom: 8 becomes 10.
    EXPECT_FALSE(converter.ChoosePage(0));
    EXPECT_EQ(converter.ShownWidth(), 10);
    // Another page is shown at its own size again.
    ASSERT_TRUE(converter.ChoosePage(2));
    EXPECT_EQ(converter.ShownWidth(), 8);
    EXPECT_EQ(converter.CurrentPicture().Pixel(3, 3), kBlue);
    // Index 3 is past the three pages and is refused.
    EXPECT_FALSE(converter.ChoosePage(3));

    WriteFileText(dir / "broken.png", "not a picture");
    // A load that fails sets ErrorText, but the source label and the picture stay those of the
    // previous file.
    EXPECT_FALSE(converter.LoadFile(dir / "broken.png"));
    EXPECT_FALSE(converter.ErrorText.empty());
    EXPECT_EQ(converter.SourceLabel(), "Source: three.gif");
    EXPECT_EQ(converter.CurrentPicture().Pixel(3, 3), kBlue);
    // A pasted picture is a source of one page.
    converter.SetPicture(Quadrants(10));
    EXPECT_EQ(converter.PageNames(), std::vector<std::string>{"0"});
    // A pasted picture has no file name, so the label is just "Source:".
    EXPECT_EQ(converter.SourceLabel(), "Source:");
}
