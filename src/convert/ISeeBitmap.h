#pragma once
// TISeeBitmap: a bitmap that loads and saves the picture formats of the format table,
// keeping the further pictures of multi-picture files as sub-pictures.
#include "convert/ImageFormats.h"
#include "icon/Bitmap.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TISeeSubImage {
    int Values[5] = {};
    TBitmap Bitmap;
};

class TISeeBitmap : public TBitmap {
public:
    int JpegQuality = 75;
    std::uint8_t PnmStoredType = 0; // 0 binary, 1 plain text
    std::uint8_t TiffCompress = 0;  // 0 none, 1 LZW, 2 PackBits, 3 Deflate, 4 JPEG
    std::string ErrorText;
    int LoadedBitCount = 0; // the depth of the picture last loaded
    int ImageType = 0, ImageFormat = 0, Compression = 0;
    int TransparentColor = -1; // 0x00BBGGRR, or -1
    std::vector<TISeeSubImage> SubImages;

    static int FormatCount();
    static const TISeeImageIO& Format(int index);
    // false when the format is not in the table.
    static bool SavableDepths(std::string_view extension, std::uint8_t& depths, std::uint8_t& defaultIndex);

    // Replaces the picture and its sub-pictures by the file's, read in the format of the
    // extension given, else of the file's own; on failure the bitmap is empty and
    // ErrorText says why. Depths 1 to 4 give a 4-bit bitmap.
    void LoadFromFile(const std::filesystem::path& fileName, std::string_view extension = {});
    // Writes the picture in the format of the extension; false with ErrorText on failure.
    bool SaveToFile(std::string_view extension, const std::filesystem::path& fileName);

    // The picture of another bitmap; from a TISeeBitmap also its values and sub-pictures.
    void Assign(const TBitmap& source);
    void Assign(const TISeeBitmap& source) { *this = source; }
};
