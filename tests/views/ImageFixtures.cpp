/*
 * Writes the picture files that the image-list tests read. Most solid-colour pictures go through
 * TISeeBitmap's format table; GIFs, single-colour and animated, are built with MakeGif. A damaged
 * PNG is made by cutting and scrambling a good one. TPictureFolder fills its temporary folder with
 * the given pictures plus "damaged.png", and ListedCaptions reads back what a list shows.
 */
#include "views/ImageFixtures.h"

#include "convert/ISeeBitmap.h"

#include <gtest/gtest.h>

void WriteSolidPicture(const std::filesystem::path& file, int width, int height, TRgba colour)
{
    // The file must have an extension: substr(1) on an empty one throws std::out_of_range. The
    // text after the dot picks the format exactly as written.
    std::string extension = file.extension().string().substr(1);
    if (extension == "gif") { // the format table reads GIF but does not write it
        // Every pixel uses palette index 0, which holds the colour. The second palette entry is
        // unused.
        std::vector<std::uint8_t> indexes(std::size_t(width) * std::size_t(height), 0);
        WriteFileBytes(file, MakeGif(width, height, {colour, {}}, {{0, 0, width, height, {}, indexes}}));
        return;
    }
    TISeeBitmap picture;
    picture.Assign(TBitmap(width, height, TPixelFormat::pf24bit));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, colour);
    ASSERT_TRUE(picture.SaveToFile(extension, file)) << picture.ErrorText;
}

void WriteAnimation(const std::filesystem::path& file, const std::vector<TRgba>& frameColours)
{
    // Pads the palette to a power of two, so 3 colours become 4. An empty list stays empty because
    // 0 & (0 − 1) is 0.
    std::vector<TRgba> global = frameColours;
    while (global.size() & (global.size() - 1))
        global.push_back({});
    std::vector<TGifFrame> frames;
    for (std::size_t i = 0; i < frameColours.size(); ++i)
        frames.push_back({0, 0, 8, 8, {}, std::vector<std::uint8_t>(64, std::uint8_t(i))});
    WriteFileBytes(file, MakeGif(8, 8, global, frames));
}

void WriteDamagedPicture(const std::filesystem::path& file)
{
    // Halving the file cuts into the pixel data. XOR from byte 40 on leaves the first 40 bytes as
    // they were.
    TBytes bytes = MakePngPage(16, 16);
    bytes.resize(bytes.size() / 2); // cut inside the pixel data
    for (std::size_t i = 40; i < bytes.size(); ++i)
        bytes[i] ^= 0x5A;
    WriteFileBytes(file, bytes);
}

// files lists only the good pictures; "damaged.png" is written as well but is never in files.
TPictureFolder::TPictureFolder(const std::vector<TSolidPicture>& pictures)
{
    for (const TSolidPicture& picture : pictures) {
        files.push_back(dir / picture.name);
        WriteSolidPicture(files.back(), picture.width, picture.height, picture.colour);
    }
    WriteDamagedPicture(dir / "damaged.png");
}

// Goes up to Count(), which the list tests show counts only the items passing the current filter.
std::vector<std::string> ListedCaptions(const TQVImageFileList& list)
{
    std::vector<std::string> captions;
    for (int i = 0; i < list.Count(); ++i)
        captions.push_back(list.ItemOf(i).Caption);
    return captions;
}
