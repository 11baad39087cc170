/*
 * Checks saving one page of an icon to a file. PageSaveFormat maps a format tag to a dialog filter
 * and extension. SavePageToFile writes the given page through the TIconIO exporter chosen by
 * extension. The fixture builds two pages, 16 x 16 at 4 bits and 32 x 32 at 24 bits. The second is
 * kept in page32 for comparison.
 */
#include "editor/PageSave.h"
#include "icon/PageImage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {
struct PageSave : testing::Test {
    void SetUp() override
    {
        io.Initialize(dir / "VexilonPro.ini");
        // page32 is built when the fixture is constructed, before SetUp runs, so it is ready here.
        for (const TBytes& page : {MakeBmpPage(16, 16, 4), page32})
            ASSERT_TRUE(icon.AddImage(page));
    }
    // Returns sorted file names only, so a folder's contents compare the same whatever order the
    // directory gives.
    std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }
    TTempDir dir;
    TIconIO io;
    TQVIcon icon;
    TBytes page32 = MakeBmpPage(32, 32, 24, 5);
};
}

TEST_F(PageSave, FormatsByTag)
{
    EXPECT_EQ(PageSaveFormat(1).Filter, "Icon (*.ICO)|*.ico");
    EXPECT_EQ(PageSaveFormat(2).Extension, "bmp");
    EXPECT_EQ(PageSaveFormat(3).Filter, "JPEG (*.JPG)|*.jpg");
    EXPECT_EQ(PageSaveFormat(4).Filter, "Portable Network Graphics (*.PNG)|*.png");
    // Tag 0 gives the same ico extension as the icon format of tag 1.
    EXPECT_EQ(PageSaveFormat(0).Extension, "ico");
}

TEST_F(PageSave, APageLandsInExactlyTheChosenPictureFile)
{
    std::filesystem::path target = dir / "out" / "my icon.png";
    std::filesystem::create_directories(target.parent_path());
    // The target already exists. The save must replace it in place and leave no other file beside
    // it.
    WriteFileBytes(target, {1, 2, 3});
    std::string error;
    ASSERT_TRUE(SavePageToFile(icon, 1, io, "png", target, error)) << error;
    EXPECT_EQ(FilesIn(target.parent_path()), std::vector<std::filesystem::path>{"my icon.png"});

    // The PNG is read back as RGBA with libpng's simplified API. Only red, green and blue are
    // compared with the decoded page.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, target.c_str())) << image.message;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    TBitmap expected = DecodePage(page32);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t* p = &rgba[std::size_t((y * 32 + x) * 4)];
            TRgba want = expected.Pixel(x, y);
            differing += p[0] != want.R || p[1] != want.G || p[2] != want.B;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(PageSave, AnIconFileHoldsThePageAlone)
{
    std::filesystem::path target = dir / "Page of globe.ico";
    std::string error;
    ASSERT_TRUE(SavePageToFile(icon, 1, io, "ico", target, error)) << error;
    TQVIconList list;
    int count = 0;
    ASSERT_TRUE(io.ImportFile(list, target, count)) << io.LastError;
    ASSERT_EQ(list.Count(), 1);
    const TQVIcon& read = *list.Items(0);
    ASSERT_EQ(read.ImageCount(), 1);
    // The saved ICO holds just the chosen page, with its bytes unchanged.
    EXPECT_EQ(TBytes(read.ImageBits(0), read.ImageBits(0) + read.ImageSize(0)), page32);
}

TEST_F(PageSave, FailuresLeaveNoFile)
{
    std::string error = "old";
    EXPECT_FALSE(SavePageToFile(icon, 0, io, "xyz", dir / "a.xyz", error));
    EXPECT_EQ(error, ""); // no exporter: nothing to say
    // A missing folder fails with a message. Neither failure leaves a file in dir.
    EXPECT_FALSE(SavePageToFile(icon, 0, io, "png", dir / "missing" / "a.png", error));
    EXPECT_NE(error, "");
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}
