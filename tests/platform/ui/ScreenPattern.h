#pragma once
// A known picture on the screen for capture tests: another program fills the whole
// desktop with the pattern (ScreenPatternPicture.h).
#include "icon/Bitmap.h"
#include "platform/ui/ScreenPatternPicture.h"

#include <QProcess>
#include <QRect>
#include <gtest/gtest.h>

#include <optional>

// The pixels of the bitmap that differ from the pattern at the rectangle.
int PixelsOffPattern(const TBitmap& bitmap, QRect rect);

// Runs the pattern program until it goes; Ready() is false when it did not show.
class TScreenPattern {
public:
    TScreenPattern();
    ~TScreenPattern();
    bool Ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

// Tests that read the screen: skipped without an X server (they run under xvfb-run),
// otherwise run with the pattern on the screen.
class ScreenCapture : public testing::Test {
protected:
    void SetUp() override;
    std::optional<TScreenPattern> pattern_;
};
