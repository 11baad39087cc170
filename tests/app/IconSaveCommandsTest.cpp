/*
 * Checks TIconSaveCommands, which writes one icon to a chosen file (SaveIcon) or several icons
 * into a folder (SaveIcons) in a format picked by an integer tag, and reports failures through
 * LastError. Each test builds a TSaveFixture. It holds a temporary folder with a settings file for
 * TIconIO, an empty saved subfolder, and a list with Sun (one page) and Globe (two pages), reset
 * to unmodified. The tests then inspect the folder's contents, the written bytes, decoded PNG
 * pixels and the directory of an .ico file. They also confirm that a save leaves icon names and
 * modified flags as they were.
 */
#include "app/IconSaveCommands.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <set>

namespace {
struct TSaveFixture {
    TSaveFixture()
    {
        // The I/O object gets a settings file inside the temporary folder before any save runs, so
        // whatever settings it reads or writes stay there.
        io.Initialize(dir / "VexilonPro.ini");
        std::filesystem::create_directory(saved);
        Add("Sun", {MakeBmpPage(16, 16, 4)});
        // The 32 x 32 true-colour page is the largest: the one a picture shows.
        Add("Globe", {MakeBmpPage(16, 16, 8, 1), MakeBmpPage(32, 32, 24, 5)});
        // Cleared after both adds so every test starts unmodified and can tell whether a save
        // changed the flag.
        list.SetModified(false);
    }
    // Pages are added in the order given. Icons take list positions in the order added, so Sun is
    // index 0 and Globe is index 1.
    void Add(const std::string& name, const std::vector<TBytes>& pages)
    {
        auto icon = std::make_unique<TQVIcon>();
        for (const TBytes& page : pages)
            icon->AddImage(page);
        icon->SetName(name);
        list.Add(std::move(icon));
    }
    // Reads only the folder itself, not subfolders. The names go into a sorted set, so comparisons
    // ignore the order the directory lists them in.
    std::set<std::string> FilesIn(const std::filesystem::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Members are initialised in declaration order: saved is built from dir and save keeps io, so
    // each must stay declared after what it uses.
    TTempDir dir;
    std::filesystem::path saved = dir / "saved";
    TIconIO io;
    TQVIconList list;
    TIconSaveCommands save{io};
};

// The RGB pixels of a PNG file, top row first; empty when it does not decode.
std::vector<std::uint8_t> ReadPngRgb(const std::filesystem::path& file, int& width, int& height)
{
    // The simplified libpng read API needs a zeroed image with its version set before the header
    // is read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return {};
    // Setting the format after the header read makes libpng convert any stored layout to 3 bytes
    // per pixel. PNG_IMAGE_SIZE depends on that format, so the format must be set first.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top row first. On failure, width and height keep
    // whatever the caller put in them.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}
}

TEST(IconSaveCommands, OneIconGoesToExactlyTheChosenNameAndKeepsItsNameAndState)
{
    // Each case pairs a format tag with the bytes a file in that format must start with.
    const std::pair<int, TBytes> cases[] = {
        {1, {0, 0, 1, 0}}, {2, {'B', 'M'}}, {3, {0xFF, 0xD8}}, {4, {0x89, 'P', 'N', 'G'}}};
    for (const auto& [tag, magic] : cases) {
        for (bool modified : {false, true}) {
            // A fresh fixture for each case keeps files and flags from one run out of the next.
            TSaveFixture fixture;
            TQVIcon& globe = *fixture.list.Items(1);
            globe.Modified = modified;
            // A name the exporters would cut (blanks) and a file that is there already.
            std::filesystem::path chosen = fixture.saved / ("my copy." + std::string(SaveAsFormat(tag).Extension));
            WriteFileBytes(chosen, {1, 2, 3});
            ASSERT_TRUE(fixture.save.SaveIcon(fixture.list, 1, chosen, tag, "lib")) << fixture.save.LastError;
            // Exactly one file may remain. The existing file was overwritten in place, the blank
            // in its name survived, and no temporary or renamed copy is left beside it.
            EXPECT_EQ(fixture.FilesIn(fixture.saved), std::set<std::string>{chosen.filename().string()}) << tag;
            TBytes written = ReadFileBytes(chosen);
            // Checked first so the comparison below cannot read past a short file.
            ASSERT_GE(written.size(), magic.size()) << tag;
            EXPECT_TRUE(std::equal(magic.begin(), magic.end(), written.begin())) << tag;
            EXPECT_EQ(globe.Name(), "Globe") << tag;
            EXPECT_EQ(globe.Modified, modified) << tag;
            // Saving a copy must change neither flag. When the icon is marked modified, the list
            // is expected to report modified too.
            EXPECT_EQ(fixture.list.IsModified(), modified) << tag;
        }
    }
}

TEST(IconSaveCommands, SavedPictureShowsTheLargestPageAndSavedIconHoldsEveryPage)
{
    TSaveFixture fixture;
    const TQVIcon& globe = *fixture.list.Items(1);
    // The decoded picture must be 32 x 32, the largest page's size, not 16 x 16.
    ASSERT_TRUE(fixture.save.SaveIcon(fixture.list, 1, fixture.dir / "globe picture.png", 4, "lib"));
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb = ReadPngRgb(fixture.dir / "globe picture.png", width, height);
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 32);
    // The page's pixel (x, y) is blue 3v + 40, green 4v + 40, red 5v + 40 with v = x + 2y + 5.
    int wrong = 0;
    // Mismatches are counted rather than asserted per pixel, so a failure gives one message.
    // Channels wrap modulo 256: at (0, 0), v is 5, giving red 65, green 60, blue 55; at (31, 31),
    // v is 98 and red is 530, stored as 18.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned v = unsigned(x + 2 * y + 5);
            // In RGB order red is p[0] and blue is p[2]; row y begins 96 * y bytes in.
            const std::uint8_t* p = &rgb[std::size_t((y * 32 + x) * 3)];
            wrong += p[0] != std::uint8_t(v * 5 + 40) || p[1] != std::uint8_t(v * 4 + 40) ||
                     p[2] != std::uint8_t(v * 3 + 40);
        }
    EXPECT_EQ(wrong, 0);

    ASSERT_TRUE(fixture.save.SaveIcon(fixture.list, 1, fixture.dir / "globe.ico", 1, "lib"));
    TBytes file = ReadFileBytes(fixture.dir / "globe.ico");
    // The 6-byte header and two 16-byte directory entries must be present before they are read.
    // Byte 4 holds the entry count, here 2.
    ASSERT_GE(file.size(), 6u + 2 * 16);
    ASSERT_EQ(file[4], 2);
    for (int page = 0; page < 2; ++page) {
        const std::uint8_t* entry = &file[std::size_t(6 + 16 * page)];
        // Each entry's bytes 8 to 11 and 12 to 15 are read little-endian as the page's size and
        // offset. The top byte is widened to 32 bits first so a value of 128 or more does not
        // shift into an int's sign bit.
        std::uint32_t size = entry[8] | entry[9] << 8 | entry[10] << 16 | std::uint32_t(entry[11]) << 24;
        std::uint32_t offset = entry[12] | entry[13] << 8 | entry[14] << 16 | std::uint32_t(entry[15]) << 24;
        ASSERT_EQ(size, globe.ImageSize(page));
        // Bounds are checked before comparing, so a bad offset fails the test instead of reading
        // past the file.
        ASSERT_LE(std::size_t(offset) + size, file.size());
        // Every page must be stored byte for byte as the icon holds it, in the same order.
        EXPECT_TRUE(std::equal(file.begin() + offset, file.begin() + offset + size, globe.ImageBits(page))) << page;
    }
}

TEST(IconSaveCommands, AFailedSaveKeepsTheOldFileAndTheIconsName)
{
    TSaveFixture fixture;
    // The icon with no pages lands at index 2. The flag is cleared again after this add.
    fixture.Add("Empty", {});
    fixture.list.SetModified(false);
    std::filesystem::path chosen = fixture.saved / "old.png";
    WriteFileBytes(chosen, {1, 2, 3});
    // The failing save targets an existing file, so the checks below show that the file was left
    // untouched and no partial file appeared beside it.
    EXPECT_FALSE(fixture.save.SaveIcon(fixture.list, 2, chosen, 4, "lib"));
    EXPECT_EQ(fixture.save.LastError, "The icon \"Empty\" has no image.");
    EXPECT_EQ(ReadFileBytes(chosen), (TBytes{1, 2, 3}));
    EXPECT_EQ(fixture.list.Items(2)->Name(), "Empty");
    EXPECT_FALSE(fixture.list.IsModified());
    EXPECT_EQ(fixture.FilesIn(fixture.saved), std::set<std::string>{"old.png"});
}

TEST(IconSaveCommands, TheChosenFileMayHaveTheLongestNameOrBeALink)
{
    TSaveFixture fixture;
    // 251 characters plus the extension make a 255-character name, the usual limit for one name on
    // common filesystems.
    std::filesystem::path longName = fixture.saved / (std::string(251, 'n') + ".ico");
    std::filesystem::path real = fixture.dir / "real.ico";
    WriteFileBytes(real, {1, 2, 3});
    std::filesystem::path link = fixture.saved / "link.ico";
    std::filesystem::create_symlink(real, link);
    for (const std::filesystem::path& chosen : {longName, link}) {
        ASSERT_TRUE(fixture.save.SaveIcon(fixture.list, 1, chosen, 1, "lib")) << fixture.save.LastError;
        TQVIconList back;
        int count = 0;
        // Read back through the normal import path; the file must hold one icon with Globe's
        // images.
        ASSERT_TRUE(fixture.io.ImportFile(back, chosen, count)) << chosen;
        ASSERT_EQ(back.Count(), 1);
        EXPECT_TRUE(back.Items(0)->SameImages(*fixture.list.Items(1))) << chosen;
    }
    // The link is still a link, so the save wrote through it into real.ico instead of replacing it
    // with a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(fixture.FilesIn(fixture.saved), (std::set<std::string>{longName.filename().string(), "link.ico"}));
}

TEST(IconSaveCommands, SeveralIconsGoIntoTheFolderNamedAfterThemselves)
{
    // Icon export writes one file per icon, named after it. Picture export writes one file per
    // page, named icon_width_height_colours: Globe's 24-bit 32 x 32 page becomes
    // Globe_32_32_24b.PNG and Sun's 4-bit page becomes Sun_16_16_16.PNG.
    const std::pair<int, std::set<std::string>> cases[] = {
        {1, {"Globe.ico", "Sun.ico"}},
        // The picture exporters write their extension as they name it.
        {4, {"Globe_16_16_256.PNG", "Globe_32_32_24b.PNG", "Sun_16_16_16.PNG"}},
    };
    for (const auto& [tag, expected] : cases) {
        TSaveFixture fixture;
        const int selection[] = {0, 1};
        ASSERT_TRUE(fixture.save.SaveIcons(fixture.list, selection, fixture.saved, tag, "lib"))
            << fixture.save.LastError;
        EXPECT_EQ(fixture.FilesIn(fixture.saved), expected) << tag;
        // Writing files must not mark the list modified.
        EXPECT_FALSE(fixture.list.IsModified());
    }
}
