/*
 * Checks GatherLibraryProperties, which sums an icon list into icon and image counts, a byte size
 * and the distinct page formats. It also splits the library path into file name and folder.
 * AddIcon builds each icon from pages made by MakeBmpPage and appends it to the list.
 */
#include "organise/LibraryProperties.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
void AddIcon(TQVIconList& list, const std::string& name, const std::vector<TBytes>& pages)
{
    auto icon = std::make_unique<TQVIcon>();
    for (const TBytes& page : pages)
        ASSERT_TRUE(icon->AddImage(page)) << icon->LastError();
    icon->SetName(name);
    list.Add(std::move(icon));
}
}

TEST(LibraryProperties, CountsSizeAndFormatsInOrderOfFirstAppearance)
{
    // 4 sizes x 5 depths: 20 formats, one icon per size; a repeat counts once.
    TQVIconList list;
    std::vector<std::string> expectedLines;
    std::int64_t expectedSize = 0;
    const int sizes[] = {48, 16, 32, 24};
    const std::pair<int, const char*> depths[] = {
        {32, "Windows XP"}, {1, "Mono"}, {24, "True Color"}, {4, "16 Color"}, {8, "256 Color"}};
    for (int size : sizes) {
        std::vector<TBytes> pages;
        for (auto [bits, name] : depths) {
            pages.push_back(MakeBmpPage(size, size, bits));
            expectedSize += std::int64_t(pages.back().size());
            expectedLines.push_back(std::to_string(size) + "x" + std::to_string(size) + ", " + name);
        }
        // Size also counts name bytes: 3 letters, 2 escaped bytes, a blank and 2 digits make 8.
        std::string name = "Caf\xC3\xA9 " + std::to_string(size); // 8 bytes
        expectedSize += 8;
        AddIcon(list, name, pages);
    }
    TBytes repeat = MakeBmpPage(16, 16, 4, 3);
    // The name Sun adds 3 bytes. Its 16x16 16 Color format was already counted, so 21 images give
    // 20 formats.
    expectedSize += std::int64_t(repeat.size()) + 3;
    AddIcon(list, "Sun", {repeat});

    TLibraryProperties properties = GatherLibraryProperties(list, "/home/me/icons/Tools.icl");
    EXPECT_EQ(properties.FileName, "Tools.icl");
    EXPECT_EQ(properties.Folder, "/home/me/icons/");
    EXPECT_EQ(properties.IconCount, 5);
    EXPECT_EQ(properties.ImageCount, 21);
    EXPECT_EQ(properties.Size, expectedSize);
    EXPECT_EQ(properties.FormatCount, 20);
    // Only the first 16 format lines are listed, although 20 formats are counted.
    expectedLines.resize(16);
    EXPECT_EQ(properties.FormatLines, expectedLines);
}

TEST(LibraryProperties, PagesDifferingOnlyInDepthAreTwoFormats)
{
    TQVIconList list;
    // The third page repeats the first page's size and depth, so only the depth change makes a
    // second format. Lines keep first-appearance order.
    AddIcon(list, "A", {MakeBmpPage(32, 32, 8), MakeBmpPage(32, 32, 24), MakeBmpPage(32, 32, 8, 1)});
    TLibraryProperties properties = GatherLibraryProperties(list, "A.icl");
    EXPECT_EQ(properties.FormatCount, 2);
    EXPECT_EQ(properties.FormatLines, (std::vector<std::string>{"32x32, 256 Color", "32x32, True Color"}));
    EXPECT_EQ(properties.FileName, "A.icl");
    // A bare file name gives an empty folder.
    EXPECT_EQ(properties.Folder, "");
}

TEST(LibraryProperties, AnUntitledEmptyLibrary)
{
    TQVIconList list;
    // A blank name counts as empty and becomes Untitled.
    for (const char* name : {"", "  "}) {
        TLibraryProperties properties = GatherLibraryProperties(list, name);
        EXPECT_EQ(properties.FileName, "Untitled");
        EXPECT_EQ(properties.Folder, "");
        EXPECT_EQ(properties.IconCount, 0);
        EXPECT_EQ(properties.ImageCount, 0);
        EXPECT_EQ(properties.Size, 0);
        EXPECT_EQ(properties.FormatCount, 0);
        EXPECT_TRUE(properties.FormatLines.empty());
    }
}
