#include "convert/IconExport_Imagefile.h"
#include "convert/IconIO.h"
#include "convert/ISeeBitmap.h"
#include "icon/PageImage.h"
#include "library/PeFixture.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {
class IconIOTest : public ::testing::Test {
protected:
    void SetUp() override { io.Initialize(dir / "VexilonPro.ini"); }

    // A picture file written through the codec bridge.
    std::filesystem::path Picture(const std::string& name, int width, int height)
    {
        TISeeBitmap picture;
        picture.Assign(TBitmap(width, height, TPixelFormat::pf24bit));
        std::filesystem::path path = dir / name;
        EXPECT_TRUE(picture.SaveToFile(path.extension().string(), path)) << picture.ErrorText;
        return path;
    }

    TTempDir dir;
    TIconIO io;
};

}

TEST_F(IconIOTest, RegistrationOrderAndLookup)
{
    ASSERT_GE(io.ImporterCount(), 5 + 24);
    EXPECT_EQ(io.Importers(0)->Description, "Screen Capture");
    EXPECT_EQ(io.Importers(1)->Extension, "ICO");
    EXPECT_EQ(io.Importers(5)->Extension, "ANI"); // the picture formats follow, ICO and CUR left out
    EXPECT_EQ(io.ExporterCount(), 2 + 15);
    EXPECT_EQ(io.Exporters(0)->Extension, "ICO");
    EXPECT_EQ(io.Exporters(1)->Extension, "ICL");
    for (const char* extension : {"exe", "EXE", ".Exe"})
        EXPECT_EQ(io.FindImporter(extension), io.IclImporter()) << extension;
    EXPECT_EQ(io.FindImporter("ilb"), io.IlbImporter());
    EXPECT_EQ(io.FindImporter("cur")->Description, "Icon");
    EXPECT_EQ(io.FindImporter(""), nullptr);
    EXPECT_EQ(io.FindImporter("doc"), nullptr);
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
    ASSERT_TRUE(io.ImportFile(list, Picture("Wide.png", 300, 40), count)) << io.LastError;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"Wide"}));
    EXPECT_EQ(list.Items(0)->Resource().Pages[0].Width, 128);
    EXPECT_EQ(list.Items(0)->Resource().Pages[0].Height, 40);

    if (std::system("command -v convert >/dev/null 2>&1") == 0) {
        std::string gif = (dir / "Anim.gif").string();
        ASSERT_EQ(std::system(("convert -size 8x8 xc:red xc:lime xc:blue '" + gif + "'").c_str()), 0);
        TQVIconList frames;
        ASSERT_TRUE(io.ImportFile(frames, gif, count)) << io.LastError;
        EXPECT_EQ(count, 3);
        EXPECT_EQ(IconNames(frames), (std::vector<std::string>{"Anim_1", "Anim_2", "Anim_3"}));
    }
}

TEST_F(IconIOTest, ImportFailures)
{
    TQVIconList list;
    int count = 0;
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
    EXPECT_TRUE(io.ImportFiles(list, {dir / "Globe.ico", dir / "broken.png", Picture("Flat.bmp", 10, 10)}, total));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"Globe", "Flat"}));
}

TEST_F(IconIOTest, OpenFilters)
{
    std::string masks;
    EXPECT_EQ(io.BuildOpenFilter(2, nullptr, masks),
              "All support files|*.ICO;*.CUR;*.CPL;*.OCX;*.ICL;*.DLL;*.EXE;*.ILB|Icon (*.ICO,*.CUR)|*.ICO;*.CUR|"
              "Application, Library (*.CPL,*.OCX)|*.CPL;*.OCX|Icon Library (*.ICL,*.DLL,*.EXE)|*.ICL;*.DLL;*.EXE|"
              "Pictavo Library (*.ILB)|*.ILB");
    EXPECT_EQ(masks, "*.ICO;*.CUR;*.CPL;*.OCX;*.ICL;*.DLL;*.EXE;*.ILB");
    EXPECT_EQ(io.BuildOpenFilter(1, io.FindImporter("png"), masks), "Portable Network Graphics (*.PNG)|*.PNG");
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
    ASSERT_TRUE(bmp->Export(list, first, false, 0, 0, dir.Path(), "x", count)) << bmp->LastError;
    EXPECT_TRUE(std::filesystem::exists(dir / "Globe_32_32_256.BMP"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Globe_32_32_256_1.BMP"));
    struct Case {
        const char* file;
        int bits;
    };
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
    return std::system(command.c_str()) == 0 ? ReadFileBytes(dir / "out") : TBytes{};
}

// The colours MakeBmpPage gives pixel (x, y) of an 8-bit page and of a 32-bit page.
TBytes EightBitColour(int x, int y, int seed)
{
    unsigned i = unsigned(x + 2 * y + seed) & 255;
    return {std::uint8_t(i * 29), std::uint8_t(i * 13), std::uint8_t(i * 7)};
}
TBytes TrueColour(int x, int y, int seed)
{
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
    EXPECT_EQ(file[24], 8) << "bit depth";
    EXPECT_EQ(file[25], 3) << "colour type";
    std::string text(file.begin(), file.end());
    std::size_t palette = text.find("PLTE");
    ASSERT_NE(palette, std::string::npos);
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
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int count = -1;
    TIconExport* bmp = io.FindExporter("bmp");
    bool done = bmp->Export(list, all, false, 0, 0, dir / "out", "x", count);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(done);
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
    EXPECT_EQ(jpeg->Flags, TIconExport::kHasOptions);
    EXPECT_EQ(jpeg->OptionValue(), 75);
    jpeg->OptionsDialog = [](TIconExport&, int& value) {
        value = 30;
        return true;
    };
    jpeg->Configure();
    EXPECT_EQ(jpeg->OptionValue(), 30);
    TISeeBitmap bitmap;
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

TEST_F(IconIOTest, ApplicationIconsComeAsSmallAndLargeFourBitPages)
{
    for (int id = 1; id <= 3; ++id)
        WriteFileBytes(dir / ("i" + std::to_string(id) + ".bin"), MakeBmpPage(48, 48, 32, id));
    WriteFileBytes(dir / "g1.bin", MakeGroup({{MakeBmpPage(48, 48, 32, 1), 1}}));
    WriteFileBytes(dir / "g2.bin", MakeGroup({{MakeBmpPage(48, 48, 32, 2), 2}}));
    WriteFileBytes(dir / "g3.bin", MakeGroup({{MakeBmpPage(48, 48, 32, 3), 3}}));
    std::filesystem::path dll = BuildDll(dir.Path(), "applet",
                                         "1 3 \"i1.bin\"\n2 3 \"i2.bin\"\n3 3 \"i3.bin\"\n"
                                         "1 14 \"g1.bin\"\n2 14 \"g2.bin\"\n3 14 \"g3.bin\"\n",
                                         "i686");
    std::filesystem::copy_file(dll, dir / "Display.cpl");
    TQVIconList list;
    int count = 0;
    ASSERT_TRUE(io.ImportFile(list, dir / "Display.cpl", count)) << io.LastError;
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        const TQVIcon& icon = *list.Items(i);
        EXPECT_EQ(icon.Name(), "Display");
        ASSERT_EQ(icon.ImageCount(), 2);
        EXPECT_EQ(icon.Resource().Pages[0].Width, 16);
        EXPECT_EQ(icon.Resource().Pages[1].Width, 32);
        EXPECT_EQ(icon.Resource().Pages[0].BitCount, 4);
        EXPECT_EQ(icon.Resource().Pages[1].BitCount, 4);
    }
}
