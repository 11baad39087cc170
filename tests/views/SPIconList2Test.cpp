/*
 * Checks TSPIconList2 as the view over a TQVIconList. The caption colour follows the background,
 * and cell sizes and drawing depend on the view mode. Sorting, selection and deletion with
 * undelete also change the bound list, and so does renaming. The view keeps a list of page formats
 * that is rebuilt on request. MakeIcon builds an icon from (width, height, bits) pages, and
 * Captions reads captions in the view's order.
 */
#include "views/SPIconList2.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The seed goes to every page, so icons built with different seeds get different arguments for
// their pages.
std::unique_ptr<TQVIcon> MakeIcon(const std::string& name, std::vector<std::tuple<int, int, int>> pages, int seed = 0)
{
    auto icon = std::make_unique<TQVIcon>();
    for (auto [w, h, bits] : pages)
        icon->AddImage(MakeBmpPage(w, h, bits, seed));
    icon->SetName(name);
    return icon;
}

std::vector<std::string> Captions(const TSPIconList2& items)
{
    std::vector<std::string> captions;
    for (int i = 0; i < items.Count(); ++i)
        captions.push_back(items.GetCaption(i));
    return captions;
}
}

// A lightness of 50 or less gives a white caption, and 51 or more gives black. Pink 0x8080FF has
// max 255 and min 128: 100 × 383 / 2 / 255 = 75.1 → 75, so black.
TEST(SPIconList2, CaptionColourFollowsTheBackgroundLightness)
{
    TSPIconList2 items;
    EXPECT_EQ(items.CaptionColor(), 0x000000u); // white at creation
    // Colours are 0x00BBGGRR; lightness = round(100 * (max + min) / 2 / 255).
    const std::pair<TColor, TColor> cases[] = {
        {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x7F7F7F, 0xFFFFFF}, // 49.8 -> 50
        {0x808080, 0xFFFFFF},                                              // 50.2 -> 50
        {0x818181, 0x000000},                                              // 50.6 -> 51
        {0x0000FF, 0xFFFFFF},                                              // pure red: 50
        {0x8080FF, 0x000000},                                              // pink: 75
    };
    for (auto [background, caption] : cases) {
        items.SetBackColor(background);
        EXPECT_EQ(items.CaptionColor(), caption) << std::hex << background;
        EXPECT_EQ(items.BackColor(), background);
    }
}

// The icon has 48, 16 and 32 pixel pages. The Raw width of 146 is 106 pixels of pages and gaps
// plus 20 on each side, as the drawing test shows.
TEST(SPIconList2, MetricsOfTheViewModes)
{
    TQVIconList list;
    list.Add(MakeIcon("a", {{48, 48, 8}, {16, 16, 4}, {32, 32, 32}}));
    TSPIconList2 items;
    items.BindIconList(&list);
    auto cell = [&] {
        TItemMetrics m = items.GetItemMetrics(0);
        return std::make_pair(m.CellWidth, m.CellHeight);
    };
    EXPECT_EQ(items.GetViewMode(), vmWindows);
    EXPECT_EQ(cell(), std::make_pair(93, 64));
    items.SetViewMode(vmDesktop, 0, 0, 0);
    EXPECT_EQ(cell(), std::make_pair(72, 64));
    items.SetViewMode(vmSpecific, 16, 8, 16);
    EXPECT_EQ(cell(), std::make_pair(72, 48));
    items.SetViewMode(vmRaw, 0, 0, 0);
    EXPECT_EQ(cell(), std::make_pair(146, 80));
}

// Raw mode draws pages from shortest to tallest, left to right and aligned at the top. That puts
// the 16 page at x 20..35, a 5-pixel gap, the 32 page at 41..72, another gap, and the 48 page from
// 78. Pixels not covered stay transparent. In Specific mode the icon has no 48 × 32 × 48 page,
// since its pages are 24-bit, so the cell shows a fixed fill colour instead.
TEST(SPIconList2, RawModeDrawsPagesByHeightAndSpecificModeMarksMissingPages)
{
    TQVIconList list;
    list.Add(MakeIcon("a", {{48, 48, 24}, {16, 16, 24}, {32, 32, 24}}));
    TSPIconList2 items;
    items.BindIconList(&list);
    items.SetViewMode(vmRaw, 0, 0, 0);
    TBitmap canvas(146, 80, TPixelFormat::pf32bit);
    items.DrawItem(canvas, false, 0, 0, 0);
    // Pages from x = (146 - 106) / 2 = 20: 16 wide, gap 5, 32 wide, gap 5, 48 wide.
    EXPECT_EQ(canvas.Pixel(20, 2).A, 255);
    EXPECT_EQ(canvas.Pixel(20, 20).A, 0);  // below the 16-pixel page
    EXPECT_EQ(canvas.Pixel(38, 10).A, 0);  // the gap
    EXPECT_EQ(canvas.Pixel(41, 30).A, 255);
    EXPECT_EQ(canvas.Pixel(78, 45).A, 255);
    EXPECT_EQ(canvas.Pixel(60, 80 - 24), (TRgba{0, 0, 0, 255})); // the caption line

    items.SetViewMode(vmSpecific, 48, 32, 48);
    TBitmap specific(88, 80, TPixelFormat::pf32bit);
    items.DrawItem(specific, false, 0, 0, 0);
    EXPECT_EQ(specific.Pixel(44, 20), (TRgba{0xA6, 0xCA, 0xF0, 255}));
}

// List order is b, a, c, A. Sort(1) orders by name ignoring case, and a stays before A as in the
// list; sorting also clears the selection. Sort(3) outside Specific mode restores the list order.
// Inside it, c, the only icon with the chosen format, comes first, and the others keep their prior
// order.
TEST(SPIconList2, SortsAreStable)
{
    TQVIconList list;
    list.Add(MakeIcon("b", {{16, 16, 4}}));
    list.Add(MakeIcon("a", {{16, 16, 4}, {32, 32, 4}}));
    list.Add(MakeIcon("c", {{48, 48, 32}}));
    list.Add(MakeIcon("A", {{16, 16, 4}}));
    TSPIconList2 items;
    items.BindIconList(&list);
    items.SetSelected(1, true);
    items.Sort(1);
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"a", "A", "b", "c"}));
    EXPECT_EQ(items.SelectedCount(), 0);
    items.Sort(2);
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"a", "b", "c", "A"}));
    items.Sort(3); // not in Specific mode: the list's order
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"b", "a", "c", "A"}));
    items.SetViewMode(vmSpecific, 48, 32, 48);
    items.Sort(3);
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"c", "b", "a", "A"}));
}

// DeletedCount counts only the last deletion, 2 and then 1. Undelete puts d back at the end, not
// at its old place, in both the view and the list.
TEST(SPIconList2, SelectionDeletionAndUndelete)
{
    TQVIconList list;
    for (const char* name : {"a", "b", "c", "d", "e"})
        list.Add(MakeIcon(name, {{16, 16, 4}}, name[0]));
    TSPIconList2 items;
    items.BindIconList(&list);
    items.SetSelected(1, true);
    items.SetSelected(1, true);
    items.SetSelected(3, true);
    EXPECT_EQ(items.SelectedCount(), 2);
    EXPECT_EQ(items.GetSelectedIndexes(), (std::vector<int>{1, 3}));
    items.InvertSelection();
    EXPECT_EQ(items.SelectedCount(), 3);
    items.UnselectAll();

    items.SetSelected(0, true);
    items.SetSelected(2, true);
    items.DeleteSelected();
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"b", "d", "e"}));
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"b", "d", "e"}));
    EXPECT_EQ(items.DeletedCount(), 2);
    items.SetSelected(1, true);
    items.DeleteSelected();
    EXPECT_EQ(items.DeletedCount(), 1);
    items.Undelete();
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"b", "e", "d"}));
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"b", "e", "d"}));
    EXPECT_EQ(items.DeletedCount(), 0);

    // Renaming through the view renames the icon in the list and marks it Modified.
    items.SetCaption(0, "renamed");
    EXPECT_EQ(list.Items(0)->Name(), "renamed");
    EXPECT_TRUE(list.Items(0)->Modified);
}

// 16 × 16 × 4 appears in both icons but counts once, so 3 formats remain, in order of first
// appearance. The icon added later stays out of the formats until RebuildFormats. Asking AddItems
// for more than the list holds leaves Count at 3.
TEST(SPIconList2, FormatsInOrderOfFirstAppearance)
{
    TQVIconList list;
    list.Add(MakeIcon("a", {{32, 32, 8}, {16, 16, 4}}));
    list.Add(MakeIcon("b", {{16, 16, 4}, {48, 48, 32}}));
    TSPIconList2 items;
    items.BindIconList(&list);
    ASSERT_EQ(items.FormatCount(), 3);
    EXPECT_EQ(items.FormatAt(0), (TImageFormat{32, 32, 8}));
    EXPECT_EQ(items.FormatAt(2), (TImageFormat{48, 48, 32}));
    list.Add(MakeIcon("c", {{24, 24, 8}}));
    items.AddItems(2, 5);
    EXPECT_EQ(items.Count(), 3);
    items.RebuildFormats();
    EXPECT_EQ(items.FormatCount(), 4);
}
