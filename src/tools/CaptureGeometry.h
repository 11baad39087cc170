#pragma once
// The screen capture's rules that need no screen: which rectangles are taken, the
// icon square under the pointer, the icon size chosen in the capture dialog, and the
// windows found under the pointer. Coordinates are those of the whole desktop.
#include "icon/Bitmap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

inline constexpr int kCaptureSettleMilliseconds = 800;
inline constexpr const char* kCaptureSelectionError = "Error selecting rectangle, try again!";
inline constexpr const char* kCaptureNoWindowList =
    "The windows on the screen cannot be listed here: picking a window or control needs an X11 session.";
inline constexpr const char* kCaptureNoWindowUnderPointer = "No window was found under the pointer.";

// A selection is taken only when it is not empty and was not dragged up or to the left.
bool IsCaptureRectValid(const TRect& rect);

// The area window's drag: a press starts at the pointer, moves while dragging carry
// the opposite corner, a release ends it.
class TAreaSelection {
public:
    void Press(int x, int y);
    void Move(int x, int y);
    void Release() { dragging_ = false; }
    bool Dragging() const { return dragging_; }
    const TRect& Rect() const { return rect_; }

private:
    TRect rect_;
    bool dragging_ = false;
};

// The icon square with its top-left corner at the pointer.
TRect IconSquareAt(int x, int y, int width, int height);

// The capture dialog's icon sizes: the listed squares, then "Custom".
inline constexpr int kCaptureIconSizes[] = {16, 24, 32, 48, 64, 80, 96, 128};
inline constexpr int kCaptureCustomSizeIndex = 8;
struct TCaptureSize {
    int Width = 0, Height = 0;
    bool operator==(const TCaptureSize&) const = default;
};
// The size the drop-down index gives; for "Custom" the spin edits' values, each of
// which must lie between 1 and 128, or none.
std::optional<TCaptureSize> CaptureIconSize(int index, int customWidth, int customHeight);

struct TCaptureWindow {
    std::uint32_t Handle = 0;
    TRect Rect; // the window's rectangle on the desktop
};
// The innermost window at a point of the desktop, none where there is none.
using TWindowAtPoint = std::function<std::optional<TCaptureWindow>(int x, int y)>;

// The windows met when sampling the desktop area on a grid of 5 pixels, column by
// column, each listed once, in the order first met.
std::vector<TCaptureWindow> BuildWindowList(const TRect& desktop, const TWindowAtPoint& windowAt);
// The entry framed for a pointer: the smallest whose rectangle holds the point,
// edges included, of equal areas the first; areas from 4,000,000 on do not count.
// -1 when none does.
int FindWindowEntry(const std::vector<TCaptureWindow>& entries, int x, int y);
