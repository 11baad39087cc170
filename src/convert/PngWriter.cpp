// PNG files written with libpng: palette pictures keep their palette and indexes
// exactly (1, 4 or 8 bits), which ImageMagick's writer does not do reliably.
#include "convert/ImageCoders.h"

#include <png.h>

int WritePng(const std::filesystem::path& file, const TBitmap& bitmap, int)
{
    int width = bitmap.Width(), height = bitmap.Height(), bits = bitmap.BitCount();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = std::uint32_t(width);
    image.height = std::uint32_t(height);
    std::vector<std::uint8_t> pixels, colourMap;
    int channels = bits == 32 ? 4 : 3;
    if (bits <= 8) {
        // The colour map is padded to the depth's full size, so libpng writes that depth.
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = 1u << bits;
        for (std::size_t i = 0; i < image.colormap_entries; ++i) {
            TRgba c = i < bitmap.Palette().size() ? bitmap.Palette()[i] : TRgba{};
            colourMap.insert(colourMap.end(), {c.R, c.G, c.B});
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* row = bitmap.Row(y);
                pixels.push_back(bits == 8   ? row[x]
                                 : bits == 4 ? std::uint8_t((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4)
                                             : std::uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1));
            }
    } else {
        image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        for (TRgba c : bitmap.ToRgba()) {
            pixels.insert(pixels.end(), {c.R, c.G, c.B});
            if (channels == 4)
                pixels.push_back(c.A);
        }
    }
    png_alloc_size_t size = 0;
    const void* map = colourMap.empty() ? nullptr : colourMap.data();
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map))
        return rcNotSupportCommand;
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, map))
        return rcNotSupportCommand;
    bytes.resize(size);
    return SaveCoderFile(file, bytes);
}
