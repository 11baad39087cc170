/*
 * Implements the capture rules that need no screen: the area drag, the icon square and size, and
 * the window list built from a point lookup. TAreaSelection takes Press, then Moves, then Release;
 * IsCaptureRectValid then judges its rectangle.
 */
#include "tools/CaptureGeometry.h"

#include <unordered_set>

bool IsCaptureRectValid(const TRect& rect)
{
    // The test is strict, so a click without a drag, where Left equals Right, is refused.
    return rect.Left < rect.Right && rect.Top < rect.Bottom;
}

void TAreaSelection::Press(int x, int y)
{
    rect_ = {x, y, x, y};
    dragging_ = true;
}

void TAreaSelection::Move(int x, int y)
{
    // A move before a press or after a release leaves the rectangle as it was.
    if (!dragging_)
        return;
    rect_.Right = x;
    rect_.Bottom = y;
}

TRect IconSquareAt(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

std::optional<TCaptureSize> CaptureIconSize(int index, int customWidth, int customHeight)
{
    // Index 3 gives 48 x 48; any index outside 0 to 8 gives none.
    if (index >= 0 && index < kCaptureCustomSizeIndex)
        return TCaptureSize{kCaptureIconSizes[index], kCaptureIconSizes[index]};
    if (index != kCaptureCustomSizeIndex)
        return std::nullopt;
    auto inRange = [](int side) { return side >= 1 && side <= 128; };
    if (!inRange(customWidth) || !inRange(customHeight))
        return std::nullopt;
    return TCaptureSize{customWidth, customHeight};
}

std::vector<TCaptureWindow> BuildWindowList(const TRect& desktop, const TWindowAtPoint& windowAt)
{
    std::vector<TCaptureWindow> entries;
    std::unordered_set<std::uint32_t> listed;
    // With x in the outer loop, a 1920 x 1080 desktop takes 384 x 216 lookups.
    for (int x = desktop.Left; x < desktop.Right; x += 5)
        for (int y = desktop.Top; y < desktop.Bottom; y += 5)
            if (std::optional<TCaptureWindow> window = windowAt(x, y); window && listed.insert(window->Handle).second)
                entries.push_back(*window);
    return entries;
}

int FindWindowEntry(const std::vector<TCaptureWindow>& entries, int x, int y)
{
    constexpr std::int64_t kLargestArea = 4'000'000;
    int found = -1;
    std::int64_t smallest = kLargestArea;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TRect& rect = entries[i].Rect;
        if (x < rect.Left || x > rect.Right || y < rect.Top || y > rect.Bottom)
            continue;
        std::int64_t area = std::int64_t(rect.Width()) * rect.Height();
        // The test is strict, so among equal areas the first one stays; a 2000 x 2000 window,
        // exactly 4,000,000, is never chosen.
        if (area < smallest) {
            smallest = area;
            found = int(i);
        }
    }
    return found;
}
