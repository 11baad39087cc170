/*
 * Runs the pattern program for the capture tests and counts how many captured pixels differ from
 * the pattern at a given screen rectangle. ScreenCapture skips its tests unless they run on X
 * without the portal, and otherwise keeps the pattern on the screen for the length of each test.
 */
#include "platform/ui/ScreenPattern.h"
#include "platform/ui/ScreenGrab.h"

#include <QGuiApplication>

TScreenPattern::TScreenPattern()
{
    process_.start(VEXILON_SCREEN_PATTERN, {});
    // Output is read until it contains "ready", or until 10 seconds pass with no new output.
    while (!ready_ && process_.waitForReadyRead(10000))
        ready_ = process_.readAll().contains("ready");
}

TScreenPattern::~TScreenPattern()
{
    process_.kill();
    process_.waitForFinished();
}

int PixelsOffPattern(const TBitmap& bitmap, QRect rect)
{
    int off = 0;
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            // Bitmap coordinates are relative to the rectangle, while the pattern is looked up at
            // screen coordinates; only red, green and blue are compared.
            TRgba pixel = bitmap.Pixel(x, y);
            QRgb expected = ScreenPatternAt(rect.x() + x, rect.y() + y);
            off += pixel.R != qRed(expected) || pixel.G != qGreen(expected) || pixel.B != qBlue(expected);
        }
    return off;
}

void ScreenCapture::SetUp()
{
    if (QGuiApplication::platformName() != "xcb" || ScreenNeedsPortal())
        GTEST_SKIP() << "needs an X server (the capture tests run under xvfb-run)";
    pattern_.emplace();
    ASSERT_TRUE(pattern_->Ready());
}
