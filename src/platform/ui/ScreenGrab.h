#pragma once
// Pictures of the live screen on X11, through QScreen::grabWindow, in desktop
// coordinates: the desktop spans every screen, and a rectangle may cross screens.
// A Wayland session does not let programs read the screen; there the capture goes
// through the desktop's screenshot portal instead (ScreenshotPortal.h).
#include <QImage>
#include <QRect>

// The rectangle of the whole desktop, every screen included.
QRect DesktopGeometry();
// The part of the live screen in the rectangle; parts on no screen stay black.
QImage GrabScreenRect(const QRect& rect);
// True in a Wayland session, where the screen is not ours to read.
bool ScreenNeedsPortal();
