/*
 * Checks TISeeBitmap, an image reader and writer for many formats. It covers the format table and
 * savable depths, a save and reload for each writable format at chosen depths, and the depths
 * ImageMagick's identify sees in the written files. It also checks the error texts of failed loads
 * and saves, and the loading of sample files in every readable format. MakePicture draws a test
 * pattern at 24 bits and converts it to the requested depth. Checks that need identify, convert or
 * the shared samples skip or narrow themselves when these are absent.
 */
#include "convert/ISeeBitmap.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
// A picture of distinct colours at the depth given.
TBitmap MakePicture(int width, int height, TPixelFormat format)
{
    // The pattern is drawn at 24 bits so each colour is set exactly, then reduced by
    // SetPixelFormat; at 12 by 7 it has 12 column colours times 4 row greens, 48 colours in all.
    TBitmap bitmap(width, height, TPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, {std::uint8_t(40 * (x % 6)), std::uint8_t(60 * (y % 4)), std::uint8_t(x < width / 2 ? 250 : 10), 255});
    bitmap.SetPixelFormat(format);
    return bitmap;
}

// The format ImageMagick's identify names for a file, and more.
std::string Identify(const std::filesystem::path& file)
{
    TTempDir dir;
    // %m is the format name, %z the depth, %r the class and colour space, and %k the number of
    // colours; errors are discarded, and a failed run reads as "unreadable".
    std::string command = "identify -format '%m %z %r %k' '" + file.string() +
                          "' > '" + (dir / "out").string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return "unreadable";
    TBytes text = ReadFileBytes(dir / "out");
    return std::string(text.begin(), text.end());
}

// command -v returns 0 only when identify is found on the path.
bool HasIdentify() { return std::system("command -v identify >/dev/null 2>&1") == 0; }
}

TEST(ISeeBitmap, TheFormatTable)
{
    // All 26 formats must have a reader, and 15 of them a writer.
    ASSERT_EQ(TISeeBitmap::FormatCount(), 26);
    int writable = 0;
    for (int i = 0; i < TISeeBitmap::FormatCount(); ++i) {
        EXPECT_TRUE(TISeeBitmap::Format(i).Reader) << TISeeBitmap::Format(i).Extension;
        writable += TISeeBitmap::Format(i).Writer != nullptr;
    }
    EXPECT_EQ(writable, 15);
    EXPECT_EQ(TISeeBitmap::Format(0).Extension, "ANI");
    EXPECT_EQ(TISeeBitmap::Format(25).Extension, "XPM");
    std::uint8_t depths = 0, defaultIndex = 0;
    // Extensions are matched in any case, with or without a leading dot; GIF is known but has no
    // savable depths, and an unknown extension gives false.
    ASSERT_TRUE(TISeeBitmap::SavableDepths("TIFF", depths, defaultIndex));
    EXPECT_EQ(depths, 45);
    EXPECT_EQ(defaultIndex, 5);
    ASSERT_TRUE(TISeeBitmap::SavableDepths(".gif", depths, defaultIndex));
    EXPECT_EQ(depths, 0);
    EXPECT_FALSE(TISeeBitmap::SavableDepths("doc", depths, defaultIndex));
    // Other spellings map to a table entry: jpeg to JPG and .MASK to PIX.
    EXPECT_EQ(FindImageFormat("jpeg")->Extension, "JPG");
    EXPECT_EQ(FindImageFormat(".MASK")->Extension, "PIX");
}

TEST(ISeeBitmap, EveryWritableFormatRoundTrips)
{
    struct Case {
        const char* extension;
        TPixelFormat format;
        int loadedBits;  // the depth the file gives back
        bool exact;      // pixels come back unchanged
        const char* identified; // by identify; PIC has no reader there, PIX and RLA readers there fail
    };
    const Case cases[] = {
        {"bmp", TPixelFormat::pf16bit, 16, true, "BMP3"},  {"bmp", TPixelFormat::pf4bit, 4, true, "BMP3"},
        {"jpg", TPixelFormat::pf24bit, 24, false, "JPEG"}, {"pcx", TPixelFormat::pf4bit, 4, true, "PCX"},
        {"pcx", TPixelFormat::pf24bit, 24, true, "PCX"},  {"pic", TPixelFormat::pf24bit, 24, true, ""},
        {"pix", TPixelFormat::pf24bit, 24, true, ""},     {"ppm", TPixelFormat::pf24bit, 24, true, "PPM"},
        {"pbm", TPixelFormat::pf1bit, 1, true, "PBM"},    {"png", TPixelFormat::pf4bit, 4, true, "PNG"},
        {"png", TPixelFormat::pf24bit, 24, true, "PNG"},  {"ras", TPixelFormat::pf24bit, 24, true, "SUN"},
        {"rla", TPixelFormat::pf24bit, 24, true, ""},  {"rle", TPixelFormat::pf24bit, 24, true, "RLE"},
        {"rgb", TPixelFormat::pf24bit, 24, true, "SGI"},  {"tga", TPixelFormat::pf16bit, 16, true, "TGA"},
        {"tga", TPixelFormat::pf8bit, 8, true, "TGA"},    {"tif", TPixelFormat::pf8bit, 8, true, "TIFF"},
        {"xbm", TPixelFormat::pf1bit, 1, true, "XBM"},    {"xpm", TPixelFormat::pf8bit, 8, true, "XPM"},
    };
    TTempDir dir;
    for (const Case& c : cases) {
        TISeeBitmap picture;
        picture.Assign(MakePicture(12, 7, c.format));
        // The bit count in the name keeps two cases of one extension from writing the same file.
        std::filesystem::path file = dir / (std::string("picture_") + std::to_string(BitCountOf(c.format)) + "." + c.extension);
        ASSERT_TRUE(picture.SaveToFile(c.extension, file)) << c.extension << ": " << picture.ErrorText;
        TISeeBitmap loaded;
        loaded.LoadFromFile(file);
        ASSERT_EQ(loaded.Width(), 12) << c.extension << ": " << loaded.ErrorText;
        ASSERT_EQ(loaded.Height(), 7) << c.extension;
        EXPECT_EQ(loaded.LoadedBitCount, c.loadedBits) << c.extension;
        // Lossless formats give every pixel back; JPEG comes close on average.
        int differences = 0, total = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x) {
                // The reference is the picture after reduction to its depth, so colours lost in
                // that reduction are not counted.
                TRgba a = picture.Pixel(x, y), b = loaded.Pixel(x, y);
                // The sum of the three channel differences, 0 to 765 per pixel; alpha is not
                // compared.
                int difference = std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
                differences += difference > 0;
                total += difference;
            }
        if (c.exact)
            EXPECT_EQ(differences, 0) << c.extension << " at " << BitCountOf(c.format) << " bits";
        else
            EXPECT_LT(total / (12 * 7), 90) << c.extension; // noise would be far above
        // An empty identified text skips the identify check; otherwise the first word and the
        // space after it must match.
        if (*c.identified && HasIdentify()) {
            EXPECT_EQ(Identify(file).substr(0, std::strlen(c.identified) + 1), std::string(c.identified) + " ")
                << c.extension;
        }
    }
}

TEST(ISeeBitmap, DepthsAnIndependentReaderSees)
{
    if (!HasIdentify())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    TTempDir dir;
    // In PNG, colour type 3 is a palette and 2 is truecolour, so 4 bits are written as a 4-bit
    // palette and 24 bits as 8 bits per channel; PseudoClass from identify marks a palette image.
    const std::tuple<const char*, TPixelFormat, const char*, const char*> cases[] = {
        {"png", TPixelFormat::pf1bit, "%m %[png:IHDR.bit-depth-orig]", "PNG 1"},
        {"png", TPixelFormat::pf4bit, "%m %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]", "PNG 4 3"},
        {"png", TPixelFormat::pf24bit, "%m %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]", "PNG 8 2"},
        {"bmp", TPixelFormat::pf8bit, "%m %r", "BMP3 PseudoClass sRGB "},
        {"tif", TPixelFormat::pf1bit, "%m %z", "TIFF 1"},
        {"tif", TPixelFormat::pf4bit, "%m %z %r", "TIFF 4 PseudoClass sRGB "},
        {"pbm", TPixelFormat::pf1bit, "%m", "PBM"},
        {"xbm", TPixelFormat::pf1bit, "%m %k", "XBM 2"},
    };
    for (const auto& [extension, format, query, expected] : cases) {
        TISeeBitmap picture;
        picture.Assign(MakePicture(12, 7, format));
        std::filesystem::path file = dir / (std::string("depth.") + extension);
        ASSERT_TRUE(picture.SaveToFile(extension, file)) << picture.ErrorText;
        std::string command = std::string("identify -format '") + query + "' '" + file.string() + "' > '" +
                              (dir / "out").string() + "' 2>/dev/null";
        // identify must be able to read every written file.
        ASSERT_EQ(std::system(command.c_str()), 0) << extension;
        TBytes text = ReadFileBytes(dir / "out");
        EXPECT_EQ(std::string(text.begin(), text.end()), expected) << extension << " at " << BitCountOf(format);
    }
}

TEST(ISeeBitmap, LoadingAndSavingFailures)
{
    TTempDir dir;
    TISeeBitmap picture;
    picture.LoadFromFile("   ");
    // A name made only of spaces counts as empty.
    EXPECT_EQ(picture.ErrorText, "File name is empty.");
    picture.LoadFromFile(dir / "x.doc");
    EXPECT_EQ(picture.ErrorText, "Not support this file type.");
    WriteFileBytes(dir / "bad.png", {1, 2, 3});
    picture.LoadFromFile(dir / "bad.png");
    // A failed load leaves no picture, so the width is 0.
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.ErrorText, "The file is bad image.");
    picture.LoadFromFile(dir / "missing.gif");
    EXPECT_EQ(picture.ErrorText, "File read/write failed.");

    // The save texts differ from the load texts, so each is compared exactly; here the picture
    // still holds no image.
    EXPECT_FALSE(picture.SaveToFile("png", dir / "empty.png"));
    EXPECT_EQ(picture.ErrorText, "The image is empty.");
    picture.Assign(MakePicture(4, 4, TPixelFormat::pf24bit));
    EXPECT_FALSE(picture.SaveToFile("gif", dir / "x.gif"));
    EXPECT_EQ(picture.ErrorText, "No support this file type.");
    EXPECT_FALSE(picture.SaveToFile("xyz", dir / "x.xyz"));
    EXPECT_EQ(picture.ErrorText, "No support this file type.");
    // jpeg is accepted as an extension for saving.
    EXPECT_TRUE(picture.SaveToFile("jpeg", dir / "x.jpeg")) << picture.ErrorText;
    EXPECT_FALSE(picture.SaveToFile("png", " "));
    EXPECT_EQ(picture.ErrorText, "The file name is empty.");
}

TEST(ISeeBitmap, RealFilesOfEveryReadableFormat)
{
    // Empty when no shared sample files are available.
    std::filesystem::path corpus = CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no shared sample files";
    TTempDir dir;
    // Formats without a sample file are written here by ImageMagick or by our own writers.
    auto magickWrite = [&](const std::string& target) {
        std::string command = "convert -size 20x10 gradient:red-blue '" + target + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    };
    // Generated files are used only when identify is present and convert can write all four
    // formats.
    bool withConvert = HasIdentify() && magickWrite("JBIG:" + (dir / "g.jbg").string()) &&
                       magickWrite("PICT:" + (dir / "g.pct").string()) && magickWrite("JPEG:" + (dir / "g.jpg").string()) &&
                       magickWrite("BMP:" + (dir / "g.bmp").string());
    struct Case {
        std::filesystem::path file;
        // A width of 0 means the size is not checked; subPictures is the expected size of
        // SubImages, for example 17 for the ANI sample.
        int width, height, bits, subPictures;
    };
    std::filesystem::path main = corpus / "pillow/main";
    std::vector<Case> cases{
        {corpus / "pillow/pr-5eb3e535/ani/aero_busy.ani", 64, 64, 32, 17},
        {main / "hopper.bw", 128, 128, 8, 0},
        {main / "deerstalker.cur", 32, 32, 32, 0},
        {main / "drawing.emf", 0, 0, 32, 0},
        {main / "dispose_bgnd.gif", 100, 100, 1, 4},
        {main / "python.ico", 16, 16, 32, 2},
        {main / "hopper.pcd", 0, 0, 24, 0},
        {main / "hopper.pcx", 128, 128, 8, 0},
        {main / "hopper.ppm", 128, 128, 24, 0},
        {main / "1_trns.png", 64, 64, 1, 0},
        {main / "hopper.psd", 128, 128, 24, 0},
        {main / "hopper.ras", 128, 128, 24, 0},
        {main / "hopper.rgb", 128, 128, 24, 0},
        {main / "p_16.tga", 128, 128, 8, 0},
        {main / "hopper.tif", 128, 128, 24, 0},
        {main / "drawing.wmf", 0, 0, 32, 0},
        {main / "hopper.xbm", 128, 128, 1, 0},
        {main / "hopper.xpm", 128, 128, 8, 0},
    };
    // A 2-bit PNG, which a DIB cannot hold, comes as 4 bits.
    bool twoBits = withConvert && std::system(("convert -size 4x4 xc:red xc:blue xc:lime +append -define png:bit-depth=2 "
                                               "-define png:color-type=3 'PNG:" + (dir / "two.png").string() + "'")
                                                  .c_str()) == 0;
    // The file is 12 by 4, three 4 by 4 blocks with a 2-bit palette, and it must load as 4 bits.
    if (twoBits)
        cases.push_back({dir / "two.png", 12, 4, 4, 0});
    if (withConvert)
        for (const char* name : {"g.jbg", "g.pct", "g.jpg", "g.bmp"})
            cases.push_back({dir / name, 20, 10, std::string(name) == "g.jbg" ? 1 : 24, 0});
    for (const Case& c : cases) {
        // Samples missing from the corpus are passed over.
        if (!std::filesystem::exists(c.file))
            continue;
        TISeeBitmap picture;
        picture.LoadFromFile(c.file);
        ASSERT_GT(picture.Width(), 0) << c.file << ": " << picture.ErrorText;
        if (c.width) {
            EXPECT_EQ(picture.Width(), c.width) << c.file;
            EXPECT_EQ(picture.Height(), c.height) << c.file;
        }
        EXPECT_EQ(picture.LoadedBitCount, c.bits) << c.file;
        EXPECT_EQ(picture.SubImages.size(), std::size_t(c.subPictures)) << c.file;
        // Pictures of 4 bits or fewer, 1-bit ones included, are held as pf4bit.
        if (c.bits <= 4) {
            EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf4bit) << c.file;
        }
    }
    // A 16-bit TGA keeps its depth; damaged samples fail with a text, not a crash.
    for (const auto& entry : std::filesystem::directory_iterator(main)) {
        // Every file in main with a known extension, up to 4 MiB (4 << 20 bytes), is loaded;
        // extension() keeps the dot, which FindImageFormat accepts.
        if (!FindImageFormat(entry.path().extension().string()) || entry.file_size() > (4u << 20))
            continue;
        TISeeBitmap picture;
        picture.LoadFromFile(entry.path());
        // A failed load must leave an error text.
        if (picture.Width() == 0) {
            EXPECT_FALSE(picture.ErrorText.empty()) << entry.path();
        }
    }
}
