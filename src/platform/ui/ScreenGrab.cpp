/*
 * Builds pictures of the desktop from each screen's grab, and tells when the session needs the
 * screenshot portal instead. Both functions walk QGuiApplication::screens() in desktop
 * coordinates.
 */
#include "platform/ui/ScreenGrab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

QRect DesktopGeometry()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    return desktop;
}

QImage GrabScreenRect(const QRect& rect, qreal pixelRatio)
{
    // The picture is sized in device pixels but marked with the ratio, so the painter below places
    // parts in logical coordinates; black shows where no screen lies.
    QImage picture(rect.size() * pixelRatio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect part = rect & screen->geometry();
        if (part.isEmpty())
            continue;
        // The grab takes screen-local coordinates: a part at (2000,100) on a screen at (1920,0) is
        // grabbed from (80,100).
        QPoint local = part.topLeft() - screen->geometry().topLeft();
        QImage grabbed = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height()).toImage();
        // A scaled screen has more pixels than logical ones: they are averaged down, not
        // picked, so that thin lines and text keep their weight.
        QSize pixels = part.size() * pixelRatio;
        if (grabbed.size() != pixels)
            grabbed = grabbed.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        grabbed.setDevicePixelRatio(pixelRatio);
        painter.drawImage(part.topLeft() - rect.topLeft(), grabbed);
    }
    return picture;
}

bool ScreenNeedsPortal()
{
    return QGuiApplication::platformName().startsWith("wayland") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}
