#pragma once
// A known picture on the screen for capture tests: another program fills the whole
// desktop with a pattern whose every pixel tells its own position, and holds two
// native child windows (a panel with a button-sized window inside), all painted with
// the same pattern, so any rectangle of the screen is known.
#include <QProcess>
#include <QRect>
#include <QRgb>

inline QRgb ScreenPatternAt(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4 | (y >> 8)) & 0xFF);
}

inline const QRect kPatternPanel(150, 100, 300, 200);
inline const QRect kPatternButton(200, 150, 80, 24);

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
