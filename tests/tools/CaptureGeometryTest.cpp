#include "tools/CaptureGeometry.h"

#include <gtest/gtest.h>

namespace {
struct TDragCase {
    const char* name;
    int pressX, pressY, releaseX, releaseY;
    bool taken;
};
}

TEST(CaptureGeometry, AreaIsTakenOnlyWhenDraggedDownAndRight)
{
    const TDragCase cases[] = {
        {"top-left to bottom-right", 10, 20, 110, 220, true},
        {"bottom-right to top-left", 110, 220, 10, 20, false},
        {"up and right", 10, 220, 110, 20, false},
        {"down and left", 110, 20, 10, 220, false},
        {"a click", 50, 50, 50, 50, false},
        {"one pixel wide", 50, 50, 51, 90, true},
        {"flat", 50, 50, 90, 50, false},
    };
    for (const TDragCase& c : cases) {
        TAreaSelection area;
        area.Press(c.pressX, c.pressY);
        area.Move(c.releaseX - 3, c.releaseY - 3);
        area.Move(c.releaseX, c.releaseY);
        area.Release();
        area.Move(c.pressX + 500, c.pressY + 500); // no longer dragging
        EXPECT_FALSE(area.Dragging()) << c.name;
        EXPECT_EQ(IsCaptureRectValid(area.Rect()), c.taken) << c.name;
        EXPECT_EQ(area.Rect().Left, c.pressX) << c.name;
        EXPECT_EQ(area.Rect().Bottom, c.releaseY) << c.name;
    }
}

TEST(CaptureGeometry, IconSquareStartsAtThePointer)
{
    TRect square = IconSquareAt(100, 200, 48, 48);
    EXPECT_EQ(square.Left, 100);
    EXPECT_EQ(square.Top, 200);
    EXPECT_EQ(square.Right, 148);
    EXPECT_EQ(square.Bottom, 248);
    EXPECT_TRUE(IsCaptureRectValid(square));
    EXPECT_FALSE(IsCaptureRectValid(IconSquareAt(100, 200, 0, 48)));
}

TEST(CaptureGeometry, IconSizeFromTheList)
{
    struct TCase {
        int index, width, height;
        std::optional<TCaptureSize> size;
    };
    const TCase cases[] = {
        {0, 5, 5, TCaptureSize{16, 16}},
        {2, 5, 5, TCaptureSize{32, 32}},
        {3, 0, 0, TCaptureSize{48, 48}},
        {7, 0, 0, TCaptureSize{128, 128}},
        {8, 20, 100, TCaptureSize{20, 100}},
        {8, 1, 128, TCaptureSize{1, 128}},
        {8, 0, 32, std::nullopt},
        {8, 32, 129, std::nullopt},
        {-1, 32, 32, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CaptureIconSize(c.index, c.width, c.height), c.size) << c.index << " " << c.width << "x" << c.height;
}

namespace {
// A desktop of 200 x 100: a dialog with a button inside, and beside it a window the
// size of the button.
const TCaptureWindow kDesktop{1, {0, 0, 200, 100}};
const TCaptureWindow kDialog{2, {10, 10, 110, 90}};
const TCaptureWindow kButton{3, {20, 20, 60, 40}};
const TCaptureWindow kTwin{4, {130, 20, 170, 40}};

std::optional<TCaptureWindow> WindowAt(int x, int y)
{
    for (const TCaptureWindow* window : {&kButton, &kTwin, &kDialog, &kDesktop}) {
        const TRect& r = window->Rect;
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return *window;
    }
    return std::nullopt;
}
}

TEST(CaptureGeometry, WindowListHoldsEachWindowOnceInTheOrderMet)
{
    std::vector<TCaptureWindow> list = BuildWindowList(kDesktop.Rect, WindowAt);
    std::vector<std::uint32_t> handles;
    for (const TCaptureWindow& entry : list)
        handles.push_back(entry.Handle);
    EXPECT_EQ(handles, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list[2].Rect.Right, 60);
}

TEST(CaptureGeometry, PointerFramesTheSmallestWindowHoldingIt)
{
    // The twin has the button's area but comes later; the desktop is listed last here
    // so that order alone does not decide.
    const std::vector<TCaptureWindow> entries{kDialog, kButton, kTwin, kDesktop,
                                              TCaptureWindow{5, {0, 0, 2000, 2000}}};
    struct TCase {
        int x, y, entry;
    };
    const TCase cases[] = {
        {30, 30, 1},   // the button inside the dialog, not the dialog
        {60, 40, 1},   // the button's far corner counts
        {61, 40, 0},   // just beside it: the dialog
        {150, 30, 2},  // the twin
        {5, 5, 3},     // only the desktop
        {1500, 1500, -1}, // only a window of 4,000,000 pixels, which does not count
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FindWindowEntry(entries, c.x, c.y), c.entry) << c.x << "," << c.y;

    // Of two windows of one area over the point, the one listed first.
    const std::vector<TCaptureWindow> equal{TCaptureWindow{7, {0, 0, 40, 20}}, TCaptureWindow{8, {20, 0, 60, 20}}};
    EXPECT_EQ(FindWindowEntry(equal, 30, 10), 0);
    EXPECT_EQ(FindWindowEntry({}, 30, 10), -1);
}
