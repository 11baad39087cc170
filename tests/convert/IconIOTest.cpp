/*
 * Exercises the TIconIO registry against real files in a temporary folder. The tests cover
 * registration order and extension lookup, and imports of pictures, GIF frames, animated cursors,
 * icon files, ILB libraries and DLLs. Files with an unknown or missing extension are recognised by
 * their content. Further checks cover error texts, open-file filters, and the picture exporters'
 * naming, depth, alpha, stored options and failure handling. Each test gets a fresh TIconIO whose
 * options file sits in the test's own temporary folder, so stored options do not carry over
 * between tests. Checks that need ImageMagick's convert run it through the shell and are skipped
 * when it is missing.
 */
#include "convert/IconExport_Imagefile.h"
#include "convert/IconIO.h"
#include "convert/IconImport_ScnCap.h"
#include "convert/ISeeBitmap.h"
#include "icon/PageImage.h"
#include "library/IlbFixture.h"
#include "library/PeFixture.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace {
// Appends the low 32 bits of value as four little-endian bytes; higher bits are dropped.
void AddU32(TBytes& to, std::size_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        to.push_back(std::uint8_t(value >> shift));
}

// An animated cursor whose frames are the icon files given.
TBytes MakeAnimatedCursor(const std::vector<TBytes>& frames)
{
    TBytes list{'f', 'r', 'a', 'm'};
    for (const TBytes& frame : frames) {
        // Each frame becomes an icon chunk made of its tag, its little-endian size and its data,
        // with a pad byte after odd sizes because RIFF chunks are word aligned.
        list.insert(list.end(), {'i', 'c', 'o', 'n'});
        AddU32(list, frame.size());
        list.insert(list.end(), frame.begin(), frame.end());
        if (frame.size() % 2)
            list.push_back(0);
    }
    TBytes file{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after itself: the 4-byte ACON form type, the 8-byte LIST
    // header and the list body; one 10-byte frame gives a list of 4+8+10=22 bytes and a RIFF size
    // of 34.
    AddU32(file, 4 + 8 + list.size());
    file.insert(file.end(), {'A', 'C', 'O', 'N', 'L', 'I', 'S', 'T'});
    AddU32(file, list.size());
    file.insert(file.end(), list.begin(), list.end());
    return file;
}

class IconIOTest : public ::testing::Test {
protected:
    // The options file lives in this test's temporary folder, so any options a test configures
    // start from their defaults.
    void SetUp() override { io.Initialize(dir / "VexilonPro.ini"); }

    // A picture file written through the codec bridge.
    std::filesystem::path Picture(const std::string& name, int width, int height)
    {
        TISeeBitmap picture;
        picture.Assign(TBitmap(width, height, TPixelFormat::pf24bit));
        std::filesystem::path path = dir / name;
        // The coder is chosen from the path's extension; a save failure is recorded together with
        // the bridge's error text, but the test goes on.
        EXPECT_TRUE(picture.SaveToFile(path.extension().string(), path)) << picture.ErrorText;
        return path;
    }

    TTempDir dir;
    TIconIO io;
};

}

TEST_F(IconIOTest, RegistrationOrderAndLookup)
{
    // Order matters: the screen capture comes first at index 0, icon files at 1 and animated
    // cursors at 5, with the picture formats after them.
    ASSERT_GE(io.ImporterCount(), 5 + 24);
    EXPECT_EQ(io.Importers(0)->Description, "Screen Capture");
    EXPECT_EQ(io.Importers(1)->Extension, "ICO");
    EXPECT_EQ(io.Importers(5)->Extension, "ANI"); // the picture formats follow, ICO and CUR left out
    EXPECT_EQ(io.ExporterCount(), 2 + 15);
    EXPECT_EQ(io.Exporters(0)->Extension, "ICO");
    EXPECT_EQ(io.Exporters(1)->Extension, "ICL");
    // Lookup ignores case and a leading dot; exe resolves to the same library importer as ICL and
    // DLL.
    for (const char* extension : {"exe", "EXE", ".Exe"})
        EXPECT_EQ(io.FindImporter(extension), io.IclImporter()) << extension;
    EXPECT_EQ(io.FindImporter("ilb"), io.IlbImporter());
    // CUR has no importer of its own and resolves to the Icon one; an empty or unknown extension
    // returns null.
    EXPECT_EQ(io.FindImporter("cur")->Description, "Icon");
    EXPECT_EQ(io.FindImporter(""), nullptr);
    EXPECT_EQ(io.FindImporter("doc"), nullptr);
    // Exporter lookup matches registered extensions only, so TIFF and jpeg find nothing while tif
    // and .JPG do.
    EXPECT_EQ(io.FindExporter("TIFF"), nullptr);
    ASSERT_TRUE(io.FindExporter("tif"));
    EXPECT_NE(dynamic_cast<TIconExport_Tiff*>(io.FindExporter("tif")), nullptr);
    EXPECT_NE(dynamic_cast<TIconExport_Jpeg*>(io.FindExporter(".JPG")), nullptr);
    EXPECT_EQ(io.FindExporter("jpeg"), nullptr);
}

TEST_F(IconIOTest, PicturesBecomeOnePageIcons)
{
    TQVIconList list;
    int count = 0;
    // A 300 x 40 picture becomes one page 128 wide and still 40 high, so the width is capped
    // without keeping the aspect ratio; the icon is named after the file's stem.
    ASSERT_TRUE(io.ImportFile(list, Picture("Wide.png", 300, 40), count)) << io.LastError;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"Wide"}));
    EXPECT_EQ(list.Items(0)->Resource().Pages[0].Width, 128);
    EXPECT_EQ(list.Items(0)->Resource().Pages[0].Height, 40);

    // Runs only when convert is on the path; three frames give three icons named stem_1 to stem_3.
    if (std::system("command -v convert >/dev/null 2>&1") == 0) {
        std::string gif = (dir / "Anim.gif").string();
        ASSERT_EQ(std::system(("convert -size 8x8 xc:red xc:lime xc:blue '" + gif + "'").c_str()), 0);
        TQVIconList frames;
        ASSERT_TRUE(io.ImportFile(frames, gif, count)) << io.LastError;
        EXPECT_EQ(count, 3);
        EXPECT_EQ(IconNames(frames), (std::vector<std::string>{"Anim_1", "Anim_2", "Anim_3"}));
    }
}

TEST_F(IconIOTest, AnimationFramesComeWhole)
{
    // A full-colour first frame, then a small patch of two colours of its own.
    std::vector<TRgba> global;
    // Every one of the 64 global indexes gets its own colour, so any misplaced pixel of the first
    // frame shows up.
    for (int i = 0; i < 64; ++i)
        global.push_back({std::uint8_t(32 * (i % 8) + 16), std::uint8_t(32 * (i / 8) + 16), std::uint8_t(200 - i), 255});
    TGifFrame whole{0, 0, 8, 8, {}, {}};
    for (int i = 0; i < 64; ++i)
        whole.indexes.push_back(std::uint8_t(i));
    std::vector<TRgba> patchColours{{255, 255, 255, 255}, {230, 0, 0, 255}};
    // The patch covers x 2 to 4 and y 3 to 4, with its own two-colour palette and indexes
    // alternating 0 and 1.
    TGifFrame patch{2, 3, 3, 2, patchColours, {0, 1, 0, 1, 0, 1}};
    WriteFileBytes(dir / "Patch.gif", MakeGif(8, 8, global, {whole, patch}));

    TQVIconList frames;
    int count = 0;
    ASSERT_TRUE(io.ImportFile(frames, dir / "Patch.gif", count)) << io.LastError;
    ASSERT_EQ(count, 2);
    for (int frame = 0; frame < 2; ++frame) {
        const TQVIcon& icon = *frames.Items(frame);
        ASSERT_EQ(icon.ImageCount(), 1);
        // Each frame's single page must decode to the full 8 x 8 canvas, not just the patch.
        TBitmap page = DecodePage({icon.ImageBits(0), icon.ImageSize(0)});
        ASSERT_EQ(page.Width(), 8);
        ASSERT_EQ(page.Height(), 8);
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The patch pixel at (3,4) sits at position 3-2+3*(4-3)=4, which is even, so it is
                // white; every other pixel of frame 2 must keep frame 1's colour, so each frame is
                // drawn over the one before it.
                bool patched = frame == 1 && x >= 2 && x < 5 && y >= 3 && y < 5;
                TRgba expected = patched ? patchColours[std::size_t(x - 2 + 3 * (y - 3)) % 2] : global[std::size_t(8 * y + x)];
                wrong += page.Pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << "frame " << frame + 1;
    }
}

TEST_F(IconIOTest, ImportFailures)
{
    TQVIconList list;
    int count = 0;
    // An unknown extension with unknown content, a truncated PNG and a three-byte .ico each give
    // their own message.
    EXPECT_FALSE(io.ImportFile(list, dir / "notes.doc", count));
    EXPECT_EQ(io.LastError, "Not support this file.");
    WriteFileBytes(dir / "broken.png", {1, 2, 3});
    EXPECT_FALSE(io.ImportFile(list, dir / "broken.png", count));
    EXPECT_EQ(io.LastError, "The file is bad image.");
    WriteFileBytes(dir / "broken.ico", {0, 0, 9});
    EXPECT_FALSE(io.ImportFile(list, dir / "broken.ico", count));
    EXPECT_EQ(io.LastError, "This file is not icon file.");

    WriteFileBytes(dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    int total = 0;
    // ImportFiles skips the broken file, still returns true, and totals the icons of the others in
    // file order.
    EXPECT_TRUE(io.ImportFiles(list, {dir / "Globe.ico", dir / "broken.png", Picture("Flat.bmp", 10, 10)}, total));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"Globe", "Flat"}));
}

TEST_F(IconIOTest, TheScreenCaptureTellsWhyThereIsNoPictureAndForgetsItAfterOne)
{
    struct TCase {
        bool taken;
        const char* reason; // the provider's
        const char* error;  // the importer's
    };
    const TCase cases[] = {
        {false, "", "User canceled."},
        {false, "The desktop did not take the screenshot.", "The desktop did not take the screenshot."},
        {true, "", ""},
    };
    TIconImport_ScnCap& importer = *io.ScreenCaptureImporter();
    for (const TCase& c : cases) {
        // The stub fills a 6 x 4 bitmap and style 2 only when the capture is taken, and it always
        // hands over its reason.
        importer.CaptureProvider = [&c](TBitmap& bitmap, int& style, std::string& error) {
            if (c.taken) {
                bitmap = TBitmap(6, 4, TPixelFormat::pf24bit);
                style = 2;
            }
            error = c.reason;
            return c.taken;
        };
        TBitmap bitmap;
        int index = -1;
        // A refusal with no reason gets the importer's own cancel message, and a given reason
        // passes through unchanged; success leaves LastError empty after the earlier failures and
        // returns the style through index.
        EXPECT_EQ(importer.GetImage({}, index, &bitmap), c.taken) << c.error;
        EXPECT_EQ(importer.LastError, c.error);
        EXPECT_EQ(bitmap.Width(), c.taken ? 6 : 0);
        EXPECT_EQ(index, c.taken ? 2 : -1);
    }
}

TEST_F(IconIOTest, FilesWithoutAKnownExtensionAreReadByTheirContent)
{
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakePngPage(32, 32)};
    WriteFileBytes(dir / "i1.bin", pages[0]);
    WriteFileBytes(dir / "i2.bin", pages[1]);
    WriteFileBytes(dir / "g1.bin", MakeGroup({{pages[0], 1}, {pages[1], 2}}));
    // The DLL holds two icon resources of type 3 with ids 1 and 2, and one group resource of type
    // 14 that refers to them.
    TBytes dll = ReadFileBytes(BuildDll(dir.Path(), "stub", "1 3 \"i1.bin\"\n2 3 \"i2.bin\"\n1 14 \"g1.bin\"\n", "i686"));
    TBytes cursor = MakeBmpPage(32, 32, 1);
    struct Case {
        const char* file;
        TBytes bytes;
        std::vector<std::string> names;
        std::vector<TBytes> pages; // byte for byte; for pictures, each page's width
        std::vector<int> widths = {};
    };
    // Names are the file name minus its last extension; library icons add a space and 001 for the
    // first group, and a name with no extension stays whole.
    const Case cases[] = {
        {"setup", dll, {"setup 001"}, pages},
        {"sound.drv", dll, {"sound 001"}, pages},
        {"stars.scr", dll, {"stars 001"}, pages},
        {"shell.dll.mui", dll, {"shell.dll 001"}, pages},
        {"filter.ax", dll, {"filter 001"}, pages},
        {"disk.sys", dll, {"disk 001"}, pages},
        {"Globe.ico.bak", MakeIconFile(pages), {"Globe.ico"}, pages},
        {"pointer", MakeIconFile({cursor}, 2), {"pointer"}, {cursor}},
        {"library", MakeIlb(1, {{{pages[0]}, "Kept"}}), {"Kept"}, {pages[0]}},
        {"busy.dat", MakeAnimatedCursor({MakeIconFile({MakeBmpPage(24, 24, 8)}), MakeIconFile({cursor})}),
         {"busy_1", "busy_2"}, {}, {24, 32}},
        {"photo", MakePngPage(40, 30), {"photo"}, {}, {40}},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir / c.file, c.bytes);
        TQVIconList list;
        int count = 0;
        if (!io.ImportFile(list, dir / c.file, count)) {
            ADD_FAILURE() << c.file << ": " << io.LastError;
            continue;
        }
        EXPECT_EQ(IconNames(list), c.names) << c.file;
        // Cases with widths are pictures or animations and compare each icon's first-page width;
        // the rest compare every page byte for byte.
        if (c.widths.empty()) {
            EXPECT_EQ(PagesOf(list), c.pages) << c.file;
            continue;
        }
        std::vector<int> widths;
        for (int i = 0; i < list.Count(); ++i)
            widths.push_back(list.Items(i)->Resource().Pages[0].Width);
        EXPECT_EQ(widths, c.widths) << c.file;
    }
    TQVIconList list;
    int count = 0;
    // Plain text without an extension matches no reader by its content.
    WriteFileBytes(dir / "notes", {'N', 'o', 't', 'e', 's', '\n'});
    EXPECT_FALSE(io.ImportFile(list, dir / "notes", count));
    EXPECT_EQ(io.LastError, "Not support this file.");
}

TEST_F(IconIOTest, OnlyRegularFilesAreRead)
{
    // Each reader path: icon files, libraries, our own picture coders, Magick's.
    for (const char* name : {"x.ico", "x.icl", "x.ilb", "x.ani", "x.png", "x"}) {
        // The folders are made again on each pass, which does nothing once they exist.
        std::filesystem::create_directory(dir / "fifo");
        std::filesystem::create_directory(dir / "device");
        std::filesystem::path fifo = dir / "fifo" / name, device = dir / "device" / name;
        // A FIFO and a symlink to a device must both be refused before reading; opening a FIFO
        // that has no writer would otherwise block the test.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/null", device);
        for (const std::filesystem::path& path : {fifo, device}) {
            TQVIconList list;
            int count = 0;
            EXPECT_FALSE(io.ImportFile(list, path, count)) << path;
            EXPECT_EQ(io.LastError, "Cannot open file \"" + path.string() + "\". Not a regular file.") << path;
        }
    }
}

TEST_F(IconIOTest, OpenFilters)
{
    std::string masks;
    // Mode 2 lists only the icon and library formats: first an all-files entry whose masks join
    // those of every entry, then one description|masks pair per format; the joined masks also come
    // back through masks.
    EXPECT_EQ(io.BuildOpenFilter(2, nullptr, masks),
              "All support files|*.ICO;*.CUR;*.CPL;*.OCX;*.ICL;*.DLL;*.EXE;*.ILB|Icon (*.ICO,*.CUR)|*.ICO;*.CUR|"
              "Application, Library (*.CPL,*.OCX)|*.CPL;*.OCX|Icon Library (*.ICL,*.DLL,*.EXE)|*.ICL;*.DLL;*.EXE|"
              "Pictavo Library (*.ILB)|*.ILB");
    EXPECT_EQ(masks, "*.ICO;*.CUR;*.CPL;*.OCX;*.ICL;*.DLL;*.EXE;*.ILB");
    // Mode 1 with an importer yields that importer's pair alone.
    EXPECT_EQ(io.BuildOpenFilter(1, io.FindImporter("png"), masks), "Portable Network Graphics (*.PNG)|*.PNG");
    // Mode 0 adds the picture formats but gives the screen capture no mask, since it reads no
    // file.
    std::string all = io.BuildOpenFilter(0, nullptr, masks);
    EXPECT_EQ(all.rfind("All support files|*.ICO;*.CUR;", 0), 0u);
    EXPECT_NE(masks.find("*.JPG;*.JPEG"), std::string::npos);
    EXPECT_EQ(masks.find("Screen"), std::string::npos);
}

TEST_F(IconIOTest, PictureExportsPickTheDepthTheFormatAllows)
{
    TQVIconList list;
    auto icon = std::make_unique<TQVIcon>();
    icon->AddImage(MakeBmpPage(32, 32, 8));
    icon->AddImage(MakeBmpPage(16, 16, 4));
    icon->AddImage(MakeBmpPage(24, 24, 32, 0, 2));
    icon->SetName("Globe");
    list.Add(std::move(icon));
    const int first[] = {0};
    int count = 0;
    TIconExport* bmp = io.FindExporter("bmp");
    ASSERT_TRUE(bmp->Export(list, first, false, 0, 0, dir.Path(), "x", count)) << bmp->LastError;
    // The second run keeps the first run's files and adds _1 to the name it would have reused.
    ASSERT_TRUE(bmp->Export(list, first, false, 0, 0, dir.Path(), "x", count)) << bmp->LastError;
    EXPECT_TRUE(std::filesystem::exists(dir / "Globe_32_32_256.BMP"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Globe_32_32_256_1.BMP"));
    struct Case {
        const char* file;
        int bits;
    };
    // BMP keeps the 8-bit and 4-bit depths, but the 32-bit page comes back as 24 bits.
    const Case pages[] = {{"Globe_32_32_256.BMP", 8}, {"Globe_16_16_16.BMP", 4}, {"Globe_24_24_XP.BMP", 24}};
    for (const Case& c : pages) {
        TISeeBitmap loaded;
        loaded.LoadFromFile(dir / c.file);
        EXPECT_EQ(loaded.LoadedBitCount, c.bits) << c.file << ": " << loaded.ErrorText;
    }
    // PNG keeps 32-bit pages with their alpha; JPEG saves 4-bit pages at 24 bits, its default.
    ASSERT_TRUE(io.FindExporter("png")->Export(list, first, false, 0, 0, dir / "png", "x", count));
    ASSERT_TRUE(io.FindExporter("jpg")->Export(list, first, false, 0, 0, dir / "jpg", "x", count));
    TISeeBitmap loaded;
    loaded.LoadFromFile(dir / "png/Globe_24_24_XP.PNG");
    EXPECT_EQ(loaded.LoadedBitCount, 32);
    loaded.LoadFromFile(dir / "jpg/Globe_16_16_16.JPG");
    EXPECT_EQ(loaded.LoadedBitCount, 24);
    // One size: the icon drawn at 48 x 48.
    ASSERT_TRUE(io.FindExporter("png")->Export(list, first, true, 48, 48, dir / "one", "x", count))
        << io.FindExporter("png")->LastError;
    // A one-size export is named after the icon alone, with no size or depth.
    loaded.LoadFromFile(dir / "one/Globe.PNG");
    EXPECT_EQ(loaded.Width(), 48);
}

namespace {
// Every pixel of a picture file as R, G, B, A, top row first, read by ImageMagick's
// convert (which keeps a Targa file's rows in file order unless told to orient them).
TBytes RgbaOfFile(const std::filesystem::path& file, const std::string& coder)
{
    TTempDir dir;
    std::string command = "convert '" + coder + ":" + file.string() + "' -auto-orient -depth 8 'rgba:" + (dir / "out").string() +
                          "' 2>/dev/null";
    // Returns empty bytes when convert fails, so the caller's size assertion reports it.
    return std::system(command.c_str()) == 0 ? ReadFileBytes(dir / "out") : TBytes{};
}

// The colours MakeBmpPage gives pixel (x, y) of an 8-bit page and of a 32-bit page.
TBytes EightBitColour(int x, int y, int seed)
{
    // At (3,1) with seed 5, the index is 10 and the colour is 290, 130, 70, which truncates to
    // bytes 34, 130, 70.
    unsigned i = unsigned(x + 2 * y + seed) & 255;
    return {std::uint8_t(i * 29), std::uint8_t(i * 13), std::uint8_t(i * 7)};
}
TBytes TrueColour(int x, int y, int seed)
{
    // At (1,0) with seed 0, v is 1, which gives 45, 44, 43.
    unsigned v = unsigned(x + 2 * y + seed);
    return {std::uint8_t(v * 5 + 40), std::uint8_t(v * 4 + 40), std::uint8_t(v * 3 + 40)};
}
}

TEST_F(IconIOTest, EachPageExportsItsOwnPixelsAndAlphaWhereTheFormatHoldsIt)
{
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // Two pages of one size: the kernel's pick for the 8-bit page would be the 32-bit one.
    // The 32-bit page has a transparent left column.
    TQVIconList list;
    auto icon = std::make_unique<TQVIcon>();
    icon->AddImage(MakeBmpPage(32, 32, 32, 0, 0));
    // The 8-bit page gets seed 5, so its colours differ from the 32-bit page's.
    icon->AddImage(MakeBmpPage(32, 32, 8, 5));
    icon->SetName("Pair");
    list.Add(std::move(icon));
    const int first[] = {0};
    struct Case {
        const char* extension;
        bool alpha; // the file keeps the 32-bit page's alpha
    };
    const Case cases[] = {{"png", true}, {"tif", true}, {"tga", true}, {"bmp", false}, {"pcx", false}};
    for (const Case& c : cases) {
        std::string upper = io.FindExporter(c.extension)->Extension;
        std::filesystem::path folder = dir / c.extension;
        int count = 0;
        ASSERT_TRUE(io.FindExporter(c.extension)->Export(list, first, false, 0, 0, folder, "x", count))
            << c.extension << ": " << io.FindExporter(c.extension)->LastError;
        // The one-size export at 32 x 32 writes Pair.<ext>, which must match the 32-bit page.
        ASSERT_TRUE(io.FindExporter(c.extension)->Export(list, first, true, 32, 32, folder, "x", count));
        struct File {
            std::string name;
            bool eightBit;
        };
        const File files[] = {{"Pair_32_32_XP." + upper, false}, {"Pair_32_32_256." + upper, true}, {"Pair." + upper, false}};
        for (const File& file : files) {
            TBytes rgba = RgbaOfFile(folder / file.name, c.extension);
            ASSERT_EQ(rgba.size(), 32u * 32u * 4u) << file.name;
            int wrong = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const std::uint8_t* p = &rgba[std::size_t((y * 32 + x) * 4)];
                    // On the transparent left column, formats with alpha must give alpha 0 and any
                    // colour, while formats without alpha must give opaque white, so transparency
                    // is flattened onto white.
                    bool clear = !file.eightBit && x == 0;
                    TBytes expected = file.eightBit ? EightBitColour(x, y, 5)
                                      : clear       ? TBytes{255, 255, 255}
                                                    : TrueColour(x, y, 0);
                    std::uint8_t alpha = clear && c.alpha ? 0 : 255;
                    bool colourRight = (clear && c.alpha) || TBytes(p, p + 3) == expected;
                    wrong += !colourRight || p[3] != alpha;
                }
            EXPECT_EQ(wrong, 0) << c.extension << " " << file.name;
        }
    }
}

TEST_F(IconIOTest, APngPageExportedToPngAtItsSizeIsWrittenAsItIs)
{
    TQVIconList list;
    auto icon = std::make_unique<TQVIcon>();
    TBytes png = MakePngPage(64, 64);
    icon->AddImage(png);
    icon->SetName("Large");
    list.Add(std::move(icon));
    const int first[] = {0};
    int count = 0;
    TIconExport* exporter = io.FindExporter("png");
    ASSERT_TRUE(exporter->Export(list, first, false, 0, 0, dir / "pages", "x", count)) << exporter->LastError;
    ASSERT_TRUE(exporter->Export(list, first, true, 64, 64, dir / "one", "x", count)) << exporter->LastError;
    // When the size matches, the original PNG bytes are copied without re-encoding, both per page
    // and at one size.
    EXPECT_EQ(ReadFileBytes(dir / "pages/Large_64_64_XP.PNG"), png);
    EXPECT_EQ(ReadFileBytes(dir / "one/Large.PNG"), png);
    // At another size the page is drawn and encoded anew.
    ASSERT_TRUE(exporter->Export(list, first, true, 32, 32, dir / "small", "x", count)) << exporter->LastError;
    TISeeBitmap loaded;
    loaded.LoadFromFile(dir / "small/Large.PNG");
    EXPECT_EQ(loaded.Width(), 32) << loaded.ErrorText;
}

TEST_F(IconIOTest, PalettePngsHoldOnlyTheColoursTheirPixelsUse)
{
    // Indexes x + 2y + 5 of a 32 x 32 page reach 94 colours.
    TQVIconList list;
    auto icon = std::make_unique<TQVIcon>();
    icon->AddImage(MakeBmpPage(32, 32, 8, 5));
    icon->SetName("Few");
    list.Add(std::move(icon));
    const int first[] = {0};
    int count = 0;
    ASSERT_TRUE(io.FindExporter("png")->Export(list, first, false, 0, 0, dir.Path(), "x", count));
    TBytes file = ReadFileBytes(dir / "Few_32_32_256.PNG");
    ASSERT_GT(file.size(), 33u);
    // In a PNG, IHDR puts the bit depth at byte 24 and the colour type at byte 25, where 3 means
    // palette.
    EXPECT_EQ(file[24], 8) << "bit depth";
    EXPECT_EQ(file[25], 3) << "colour type";
    std::string text(file.begin(), file.end());
    std::size_t palette = text.find("PLTE");
    ASSERT_NE(palette, std::string::npos);
    // The four bytes before the chunk type are its big-endian length; the indexes run from 5 to
    // 5+31+62=98, which is 94 colours of 3 bytes each.
    std::uint32_t length = std::uint32_t(file[palette - 4]) << 24 | std::uint32_t(file[palette - 3]) << 16 |
                           std::uint32_t(file[palette - 2]) << 8 | file[palette - 1];
    EXPECT_EQ(length, 94u * 3u);
}

TEST_F(IconIOTest, AFailingPageEndsThePictureExportAsIfRunInOrder)
{
    // The third icon's page makes a file beyond the size limit set below; the small
    // icons around it fit.
    TQVIconList list;
    for (int i = 0; i < 24; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(i == 2 ? MakeBmpPage(64, 64, 32) : MakeBmpPage(16, 16, 8, i));
        icon->SetName("Icon" + std::to_string(i));
        list.Add(std::move(icon));
    }
    std::vector<int> all(24);
    for (int i = 0; i < 24; ++i)
        all[std::size_t(i)] = i;
    int count = -1;
    TIconExport* bmp = io.FindExporter("bmp");
    bool done = false;
    {
        // The scope ends the limit before the folder is read and the assertions run.
        TFileSizeLimit limit(4000);
        done = bmp->Export(list, all, false, 0, 0, dir / "out", "x", count);
    }
    EXPECT_FALSE(done);
    // A count of 2 and files for icons 0 and 1 only mean the icons after the failing one are not
    // written, even though they would fit.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(bmp->LastError, "File read/write failed.");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Icon0_16_16_256.BMP", "Icon1_16_16_256.BMP"}));
}

TEST_F(IconIOTest, ExporterOptionsLiveInTheOptionsFile)
{
    auto* jpeg = dynamic_cast<TIconExport_Jpeg*>(io.FindExporter("jpg"));
    ASSERT_TRUE(jpeg);
    // The JPEG exporter reports having options and starts at quality 75.
    EXPECT_EQ(jpeg->Flags, TIconExport::kHasOptions);
    EXPECT_EQ(jpeg->OptionValue(), 75);
    jpeg->OptionsDialog = [](TIconExport&, int& value) {
        value = 30;
        return true;
    };
    // Configure stores the dialog's value and writes it into the options file under the JPEG
    // section; a cancelled dialog leaves the stored value as it was.
    jpeg->Configure();
    EXPECT_EQ(jpeg->OptionValue(), 30);
    TISeeBitmap bitmap;
    // SetSaveOptions carries the stored value into the bitmap's JPEG quality.
    jpeg->SetSaveOptions(bitmap);
    EXPECT_EQ(bitmap.JpegQuality, 30);
    TBytes ini = ReadFileBytes(dir / "VexilonPro.ini");
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("[PlugIn_Jpeg_SavePara]\nQuality=30"), std::string::npos);
    jpeg->OptionsDialog = [](TIconExport&, int& value) {
        value = 99;
        return false; // cancelled
    };
    jpeg->Configure();
    EXPECT_EQ(jpeg->OptionValue(), 30);
}

namespace {
// The value of the Compression tag (259) of a little-endian TIFF file's first directory.
int TiffCompression(const TBytes& file)
{
    // Reads past the end give -1 for u16 and 0 for u32, so a truncated file gives -1 instead of
    // reading out of range.
    auto u16 = [&](std::size_t at) { return at + 2 <= file.size() ? file[at] | file[at + 1] << 8 : -1; };
    auto u32 = [&](std::size_t at) { return at + 4 <= file.size() ? std::size_t(u16(at) | u16(at + 2) << 16) : 0; };
    if (file.size() < 8 || file[0] != 'I' || file[1] != 'I')
        return -1;
    // The first directory's offset is at byte 4; each 12-byte entry after the 2-byte count holds
    // tag, type and count, with the value at offset 8, where a short value sits in its low two
    // bytes.
    std::size_t directory = u32(4);
    for (int entry = 0; entry < u16(directory); ++entry)
        if (u16(directory + 2 + 12 * std::size_t(entry)) == 259)
            return u16(directory + 2 + 12 * std::size_t(entry) + 8);
    return -1;
}
}

// What the options dialog stores changes the files: the JPEG quality their size, the
// PNM storage type plain or raw pixels, the TIFF choice its compression.
TEST_F(IconIOTest, StoredExporterOptionsShapeTheWrittenFiles)
{
    TQVIconList list;
    auto icon = std::make_unique<TQVIcon>();
    ASSERT_TRUE(icon->AddImage(MakeBmpPage(48, 48, 24)));
    icon->SetName("x");
    list.Add(std::move(icon));
    const int first[] = {0};
    // Sets the option through a stubbed dialog, exports to a folder named after the extension and
    // value, and returns the file; a 24-bit page is named with 24b.
    auto exportWith = [&](const char* extension, int value) {
        auto* exporter = dynamic_cast<TIconExport_WithOption*>(io.FindExporter(extension));
        EXPECT_TRUE(exporter);
        exporter->OptionsDialog = [value](TIconExport&, int& stored) {
            stored = value;
            return true;
        };
        exporter->Configure();
        std::filesystem::path folder = dir / (std::string(extension) + std::to_string(value));
        int count = 0;
        EXPECT_TRUE(exporter->Export(list, first, false, 0, 0, folder, "x", count)) << exporter->LastError;
        return ReadFileBytes(folder / ("x_48_48_24b." + exporter->Extension));
    };
    // Quality 10 must produce a file more than 500 bytes smaller than quality 95.
    EXPECT_LT(exportWith("jpg", 10).size() + 500, exportWith("jpg", 95).size());
    // Value 0 writes plain P3 text and value 1 raw P6 pixels.
    const std::pair<int, std::string> pnm[] = {{0, "P3"}, {1, "P6"}};
    for (const auto& [value, magic] : pnm) {
        TBytes file = exportWith("pbm", value);
        EXPECT_EQ(std::string(file.begin(), file.begin() + std::min<std::size_t>(2, file.size())), magic) << value;
    }
    const std::pair<int, int> tiff[] = {{0, 1}, {1, 7}}; // none, JPEG
    for (const auto& [value, compression] : tiff)
        EXPECT_EQ(TiffCompression(exportWith("tif", value)), compression) << value;
}

TEST_F(IconIOTest, ApplicationIconsKeepEveryPageByteForByte)
{
    // Two icons, the first of four pages of every kind, the second of one.
    std::vector<TBytes> pages{MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8), MakeBmpPage(48, 48, 32, 1, 2),
                              MakePngPage(256, 256), MakeBmpPage(24, 24, 1)};
    std::string script;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        WriteFileBytes(dir / ("i" + std::to_string(i + 1) + ".bin"), pages[i]);
        // The pages get resource ids 1 to 5; the first group takes ids 1 to 4 and the second takes
        // id 5.
        script += std::to_string(i + 1) + " 3 \"i" + std::to_string(i + 1) + ".bin\"\n";
    }
    WriteFileBytes(dir / "g1.bin", MakeGroup({{pages[0], 1}, {pages[1], 2}, {pages[2], 3}, {pages[3], 4}}));
    WriteFileBytes(dir / "g2.bin", MakeGroup({{pages[4], 5}}));
    script += "1 14 \"g1.bin\"\n2 14 \"g2.bin\"\n";
    std::filesystem::path dll = BuildDll(dir.Path(), "applet", script, "i686");
    for (const char* name : {"Display.cpl", "Calendar.OCX"}) {
        std::filesystem::copy_file(dll, dir / name);
        TQVIconList list;
        int count = 0;
        ASSERT_TRUE(io.ImportFile(list, dir / name, count)) << io.LastError;
        ASSERT_EQ(count, 2);
        std::vector<TBytes> read;
        for (int i = 0; i < list.Count(); ++i) {
            // CPL and OCX icons are named after the file stem alone, without the resource number
            // that the other libraries add.
            EXPECT_EQ(list.Items(i)->Name(), std::filesystem::path(name).stem());
            for (int page = 0; page < list.Items(i)->ImageCount(); ++page)
                read.emplace_back(list.Items(i)->ImageBits(page),
                                  list.Items(i)->ImageBits(page) + list.Items(i)->ImageSize(page));
        }
        EXPECT_EQ(list.Items(0)->ImageCount(), 4);
        // Both icons' pages, joined in order, must equal the source pages byte for byte.
        EXPECT_EQ(read, pages) << name;
    }
}
