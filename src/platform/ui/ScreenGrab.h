#pragma once
// Pictures of the live screen on X11, through QScreen::grabWindow, in desktop
// coordinates: the desktop spans every screen, and a rectangle may cross screens.
// A Wayland session does not let programs read the screen; there the capture goes
// through the desktop's screenshot portal instead (ScreenshotPortal.h).
#include <QImage>
#include <QRect>

// The rectangle of the whole desktop, every screen included.
QRect DesktopGeometry();
// The part of the live screen in the rectangle, pixelRatio pixels to a logical one (a
// capture takes 1: the picture has the rectangle's logical size, whatever the screen's
// scale); parts on no screen stay black.
QImage GrabScreenRect(const QRect& rect, qreal pixelRatio = 1);
// True in a Wayland session, where the screen is not ours to read.
bool ScreenNeedsPortal();
