/*
 * Tests filtering a picture list by type and size, deleting selected pictures, and turning listed
 * pictures into icons. TWebPictures writes five solid-colour pictures of known sizes into a
 * temporary folder and adds each one to a TQVImageFileList. ApplyWebImageFilter then hides
 * entries, and CreateIconsFromImages turns only the listed ones into icons added to a TQVIconList.
 * FirstPage draws an icon's first page, so its pixels can be compared with the colour the picture
 * was written in.
 */
#include "net/WebImageImport.h"

#include "icon/QVIconList.h"
#include "views/ImageFixtures.h"

#include <gtest/gtest.h>

namespace {
// Distinct solid colours let one drawn pixel show which picture an icon came from.
constexpr TRgba kRed{255, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 255, 255};

// The icon's first page drawn at its own size.
TBitmap FirstPage(const TQVIcon& icon)
{
    const TIconPage& page = icon.Resource().Pages.at(0);
    TBitmap canvas(page.Width, page.Height, TPixelFormat::pf32bit);
    int width = page.Width, height = page.Height, bits = page.BitCount;
    // Draws into the full rectangle of the page, so every pixel of the canvas comes from the icon.
    icon.Draw(canvas, {0, 0, page.Width, page.Height}, width, height, bits);
    return canvas;
}

struct TWebPictures {
    TWebPictures()
    {
        // Captions are the bare file names, which is what the expected lists compare against.
        for (const std::filesystem::path& file : folder.files)
            list.Add(file, file.filename().string());
    }
    // The sizes are chosen to fall into different size choices: 100x20, 32x32 and 16x16 are Small,
    // 200x60 is Medium, and 300x200 is Large.
    TPictureFolder folder{{{"logo.gif", 100, 20, kRed},
                           {"button.png", 32, 32, kGreen},
                           {"banner.gif", 200, 60, kBlue},
                           {"photo.jpg", 300, 200, kGreen},
                           {"dot.bmp", 16, 16, kBlue}}};
    TQVImageFileList list;
};
}

TEST(WebImageImport, TypeAndSizeChoicesFilterTheList)
{
    TWebPictures pictures;
    using TNames = std::vector<std::string>;
    // type and size index WebImageTypes and WebImageSizes, and 0 in either means no filter on that
    // choice. For example, {0, 1} keeps only the Small pictures: logo.gif, button.png and dot.bmp.
    const struct {
        int type, size;
        TNames listed;
    } cases[] = {
        {0, 0, {"logo.gif", "button.png", "banner.gif", "photo.jpg", "dot.bmp"}},
        {2, 1, {"logo.gif"}},                      // GIF, Small
        {2, 2, {"banner.gif"}},                    // GIF, Medium
        {0, 3, {"photo.jpg"}},                     // Large
        {1, 0, {"photo.jpg"}},                     // JPG
        {3, 1, {"dot.bmp"}},                       // BMP, Small
        {4, 3, {}},                                // PNG, Large
        {0, 1, {"logo.gif", "button.png", "dot.bmp"}},
    };
    for (const auto& c : cases) {
        // Each call replaces the previous filter rather than narrowing it. The last case lists
        // three pictures right after a case that listed none.
        ApplyWebImageFilter(pictures.list, c.type, c.size);
        EXPECT_EQ(ListedCaptions(pictures.list), c.listed) << c.type << " " << c.size;
    }
    EXPECT_STREQ(WebImageTypes()[0], "All Formats");
    EXPECT_STREQ(WebImageSizes()[2].Name, "Medium");
}

TEST(WebImageImport, DeleteRemovesOnlyTheSelectedListedPictures)
{
    TWebPictures pictures;
    pictures.list.SetSelected(0, true); // logo.gif
    pictures.list.SetSelected(1, true); // button.png, hidden by the filter below
    ApplyWebImageFilter(pictures.list, 2, 0);
    // Only pictures that are both selected and listed are removed. button.png survives because the
    // GIF filter hides it.
    pictures.list.RemoveSelected();
    EXPECT_EQ(ListedCaptions(pictures.list), std::vector<std::string>{"banner.gif"});
    ApplyWebImageFilter(pictures.list, 0, 0);
    EXPECT_EQ(ListedCaptions(pictures.list),
              (std::vector<std::string>{"button.png", "banner.gif", "photo.jpg", "dot.bmp"}));
    // button.png is still selected once the filter is cleared, so a selection lasts through
    // filtering.
    EXPECT_EQ(pictures.list.SelectedCount(), 1);
}

TEST(WebImageImport, EveryListedPictureBecomesAnIconOfItsPixels)
{
    TWebPictures pictures;
    WriteSolidPicture(pictures.folder.dir / "late.png", 24, 24, kRed);
    pictures.list.AddPending(pictures.folder.dir / "late.png", "late.png"); // not loaded in the view yet
    ApplyWebImageFilter(pictures.list, 0, 1); // Small: logo.gif, button.png, dot.bmp, late.png
    // Selecting one picture does not limit the work: the result of 4 shows that every listed
    // picture becomes an icon.
    pictures.list.SetSelected(1, true);
    TQVIconList target;
    // An icon already in the target shows that new icons are added after it, hence Items(i + 1).
    target.Add(std::make_unique<TQVIcon>());
    std::string error;
    EXPECT_EQ(CreateIconsFromImages(pictures.list, target, error), 4);
    EXPECT_EQ(error, "");
    ASSERT_EQ(target.Count(), 5);
    const struct {
        const char* name;
        int width, height;
        TRgba colour;
    } expected[] = {{"logo.gif", 100, 20, kRed}, {"button.png", 32, 32, kGreen}, {"dot.bmp", 16, 16, kBlue},
                    {"late.png", 24, 24, kRed}};
    for (int i = 0; i < 4; ++i) {
        const TQVIcon& icon = *target.Items(i + 1);
        EXPECT_EQ(icon.Name(), expected[i].name);
        ASSERT_EQ(icon.ImageCount(), 1);
        TBitmap page = FirstPage(icon);
        EXPECT_EQ(std::pair(page.Width(), page.Height()), std::pair(expected[i].width, expected[i].height));
        // Both corners and an inner point carry the picture's colour, so the whole page is filled
        // from the picture.
        for (auto [x, y] : {std::pair(0, 0), std::pair(page.Width() - 1, page.Height() - 1), std::pair(5, 7)})
            EXPECT_EQ(page.Pixel(x, y), expected[i].colour) << expected[i].name;
    }
}

TEST(WebImageImport, ALargePictureKeepsItsShape)
{
    TWebPictures pictures;
    ApplyWebImageFilter(pictures.list, 0, 2); // Medium: banner.gif, 200 x 60
    TQVIconList target;
    std::string error;
    ASSERT_EQ(CreateIconsFromImages(pictures.list, target, error), 1);
    const TIconPage& page = target.Items(0)->Resource().Pages.at(0);
    // A width of 200 scaled down to 128 keeps the ratio: 60 * 128 / 200 = 38.4, which is stored as
    // 38.
    EXPECT_EQ(std::pair(page.Width, page.Height), std::pair(128, 38));
    TBitmap drawn = FirstPage(*target.Items(0));
    // The middle of the scaled page is still the banner's blue.
    EXPECT_EQ(drawn.Pixel(64, 19), kBlue);
}

TEST(WebImageImport, PicturesThatDoNotReadAreSkipped)
{
    TTempDir dir;
    WriteDamagedPicture(dir / "bad.png");
    WriteSolidPicture(dir / "good.png", 16, 16, kGreen);
    TQVImageFileList list;
    list.AddPending(dir / "bad.png", "bad.png");
    list.AddPending(dir / "good.png", "good.png");
    TQVIconList target;
    std::string error;
    // The damaged picture is skipped without counting, so only good.png becomes an icon.
    EXPECT_EQ(CreateIconsFromImages(list, target, error), 1);
    EXPECT_EQ(IconNames(target), std::vector<std::string>{"good.png"});
    list.Remove(dir / "good.png");
    // With only the damaged picture left, the result is 0 and the error stays empty, so a skipped
    // picture is not reported as an error.
    EXPECT_EQ(CreateIconsFromImages(list, target, error), 0);
    EXPECT_EQ(error, "");
}
