#include "tools/Camera.h"

#include "common/Error.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

// The picture is saved at the storage depth of its format, in folders made for it;
// a format the table does not know is refused with the camera's own text.
TEST(Camera, SavesAtTheFormatsDepthOrSaysWhyNot)
{
    TTempDir dir;
    TBitmap picture(40, 30, TPixelFormat::pf32bit);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.SetPixel(x, y, {std::uint8_t(6 * x), std::uint8_t(8 * y), 90, 255});
    std::filesystem::path file = dir / "new" / "grid.bmp";
    SaveCameraPicture(picture, 80, 60, "bmp", file);
    TBytes bmp = ReadFileBytes(file);
    ASSERT_GE(bmp.size(), 30u);
    EXPECT_EQ(bmp[18] | bmp[19] << 8, 80);  // width
    EXPECT_EQ(bmp[22] | bmp[23] << 8, 60);  // height
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);  // bits per pixel: the BMP default

    const std::pair<const char*, const char*> refused[] = {{"xyz", "Save not support this format"},
                                                           {"gif", "No support this file type."}};
    for (const auto& [extension, text] : refused) {
        std::string error;
        EXPECT_FALSE(CatchAtEdge(error, [&] { SaveCameraPicture(picture, 8, 8, extension, dir / "x"); }));
        EXPECT_EQ(error, text) << extension;
    }
}
