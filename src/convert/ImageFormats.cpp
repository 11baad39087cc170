/*
 * Builds the table of picture formats once and looks formats up in it by extension. Each entry
 * pairs an extension with a reader and an optional writer. ImageMagick formats go through small
 * templates that fix the coder name at compile time, so they fit the plain function types the
 * table stores. FindImageFormat hands back a pointer into that table, and PixelFormatOfDepthIndex
 * turns an entry's depth index into a pixel format.
 */
#include "convert/ImageFormats.h"

#include "common/Text.h"

namespace {
// Each coder constant makes a separate plain function with the reader signature. The name must be
// an array with static storage, hence the constants below.
template <const char* Coder>
int ReadMagick(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    return MagickRead(Coder, file, pictures);
}

template <const char* Coder>
int WriteMagick(const std::filesystem::path& file, const TBitmap& bitmap, int parameter)
{
    return MagickWrite(Coder, file, bitmap, parameter);
}

constexpr char kBmp[] = "BMP", kSgi[] = "SGI", kGif[] = "GIF", kJbig[] = "JBIG", kJpeg[] = "JPEG", kPcd[] = "PCD",
               kPict[] = "PICT", kPcx[] = "PCX", kPnm[] = "PNM", kPng[] = "PNG", kPsd[] = "PSD", kSun[] = "SUN",
               kRle[] = "RLE", kTga[] = "TGA", kTiff[] = "TIFF", kWmf[] = "WMF", kXbm[] = "XBM",
               kXpm[] = "XPM";
}

const std::vector<TISeeImageIO>& ImageFormatTable()
{
    // Built on the first call and never changed, so pointers into it stay valid. The last two
    // numbers are SavableDepths and DefaultDepth. BMP's 125 is binary 1111101: indexes 0 and 2 to
    // 6, so 1, 4, 8, 16, 24 and 32 bits, default 32. JPG's 40 is binary 101000: only 8 and 24
    // bits, default 24. Entries without a writer have 0.
    static const std::vector<TISeeImageIO> table{
        {"ANI", "Animated Cursor", true, ReadAnimatedCursor, nullptr, {}, 0, 6},
        {"BMP", "Windows Bitmap", false, ReadMagick<kBmp>, WriteWindowsBitmap, {"DIB"}, 125, 6},
        {"BW", "Black and White image", false, ReadMagick<kSgi>, nullptr, {}, 0, 6},
        {"CUR", "Cursor", false, ReadIconPictures, nullptr, {}, 0, 6},
        {"EMF", "Enhanced Metafile Format", false, ReadEnhancedMetafile, nullptr, {}, 0, 6},
        {"GIF", "Graphics Interchange Format", true, ReadMagick<kGif>, nullptr, {}, 0, 6},
        {"ICO", "Icon", true, ReadIconPictures, nullptr, {}, 0, 6},
        {"JBG", "JBIG", false, ReadMagick<kJbig>, nullptr, {"JBIG"}, 0, 6},
        {"JPG", "JPEG", false, ReadMagick<kJpeg>, WriteMagick<kJpeg>, {"JPEG"}, 40, 5},
        {"PCD", "Kodak PhotoCD format", false, ReadMagick<kPcd>, nullptr, {"PCDS"}, 0, 6},
        {"PCT", "Macintosh PICT", false, ReadMagick<kPict>, nullptr, {"PICT"}, 0, 6},
        {"PCX", "PCX", false, ReadMagick<kPcx>, WritePcx, {}, 45, 5},
        {"PIC", "SoftImage PIC", false, ReadSoftImagePic, WriteSoftImagePic, {}, 32, 5},
        {"PIX", "Alias PIX", false, ReadAliasPix, WriteAliasPix, {"MATTE", "ALPHA", "MASK"}, 32, 5},
        {"PBM", "Portable Bitmap format", false, ReadMagick<kPnm>, WriteMagick<kPnm>, {"PGM", "PPM"}, 41, 5},
        {"PNG", "Portable Network Graphics", false, ReadMagick<kPng>, WritePng, {}, 47, 5},
        {"PSD", "Adobe Photoshop File", false, ReadMagick<kPsd>, nullptr, {}, 0, 6},
        {"RAS", "Sun Rasterfile Format", false, ReadMagick<kSun>, WriteMagick<kSun>, {}, 32, 5},
        {"RLA", "Advanced Visualizer file", false, ReadRla, WriteRla, {}, 32, 5},
        {"RLE", "ULAH RLE Format", false, ReadMagick<kRle>, WriteUtahRle, {}, 40, 5},
        {"SGI", "SGI Image File Format", false, ReadMagick<kSgi>, WriteMagick<kSgi>, {"RGB", "RGBA"}, 32, 5},
        {"TGA", "Targa image file format", false, ReadMagick<kTga>, WriteTarga, {}, 120, 6},
        {"TIF", "Tagged Image File Format", false, ReadMagick<kTiff>, WriteMagick<kTiff>, {"TIFF"}, 45, 5},
        {"WMF", "Windows Metafile Format", false, ReadMagick<kWmf>, nullptr, {"APM"}, 0, 5},
        {"XBM", "X BitMap Format", false, ReadMagick<kXbm>, WriteMagick<kXbm>, {}, 1, 0},
        {"XPM", "X PIxMap Format", false, ReadMagick<kXpm>, WriteMagick<kXpm>, {}, 13, 3},
    };
    return table;
}

const TISeeImageIO* FindImageFormat(std::string_view extension)
{
    // Only one leading dot is removed, so ".png" and "png" match alike.
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    // Table order decides, so the first entry whose main or further extension matches wins; "RGB"
    // finds SGI.
    for (const TISeeImageIO& format : ImageFormatTable()) {
        if (SameTextIgnoringCase(extension, format.Extension))
            return &format;
        for (const std::string& further : format.Extensions)
            if (SameTextIgnoringCase(extension, further))
                return &format;
    }
    return nullptr;
}

TPixelFormat PixelFormatOfDepthIndex(int index)
{
    switch (index) {
    case 0: return TPixelFormat::pf1bit;
    case 2: return TPixelFormat::pf4bit;
    case 3: return TPixelFormat::pf8bit;
    case 4: return TPixelFormat::pf16bit;
    // Index 1 (2 bits), 5 and 6 all land here, so the default depth 6 still gives 24 bits.
    default: return TPixelFormat::pf24bit;
    }
}
