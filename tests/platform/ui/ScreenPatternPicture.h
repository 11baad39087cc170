#pragma once
// The capture tests' screen: a pattern whose every pixel tells its own position, over
// the whole desktop, with two native child windows (a panel with a button-sized
// window inside) painted with the same pattern, so any rectangle of it is known.
#include <QRect>
#include <QRgb>

inline QRgb ScreenPatternAt(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4 | (y >> 8)) & 0xFF);
}

inline const QRect kPatternPanel(150, 100, 300, 200);
inline const QRect kPatternButton(200, 150, 80, 24);
