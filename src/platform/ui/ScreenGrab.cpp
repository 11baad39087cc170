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

QImage GrabScreenRect(const QRect& rect)
{
    QImage picture(rect.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect part = rect & screen->geometry();
        if (part.isEmpty())
            continue;
        // The screen's own coordinates; its pixels may be more than the logical ones.
        QPoint local = part.topLeft() - screen->geometry().topLeft();
        QPixmap grabbed = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
        painter.drawPixmap(QRect(part.topLeft() - rect.topLeft(), part.size()), grabbed);
    }
    return picture;
}

bool ScreenNeedsPortal()
{
    return QGuiApplication::platformName().startsWith("wayland") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}
