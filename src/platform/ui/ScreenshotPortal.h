#pragma once
// A screenshot through the desktop's portal (org.freedesktop.portal.Screenshot on the
// session bus), the only way a program reads the screen in a Wayland session. The
// portal asks the user what to take (the screen, a window or an area) and hands back
// the picture's file.
#include <QDBusConnection>
#include <QImage>
#include <QString>

struct TPortalScreenshot {
    QImage Picture;  // null when there is none
    QString Error;   // why not; empty when the user cancelled
};

// Waits for the user's answer while the event loop runs.
TPortalScreenshot TakePortalScreenshot(bool interactive, QDBusConnection bus = QDBusConnection::sessionBus());
