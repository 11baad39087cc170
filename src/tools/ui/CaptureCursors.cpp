#include "tools/ui/CaptureCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int kSide = 32;

// The shape in black with a white rim, so that it shows on any background.
QCursor Outlined(const QPainterPath& shape, QPoint hotSpot, const QPainterPath& detail = {})
{
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, Qt::black);
    painter.strokePath(shape, QPen(Qt::black, 1));
    if (!detail.isEmpty())
        painter.strokePath(detail, QPen(Qt::white, 1));
    painter.end();
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}
}

QCursor AreaCursor()
{
    QPainterPath cross;
    for (int side : {-1, 1}) {
        cross.addRect(15.5 + side * 3.5 + (side < 0 ? -9 : 0), 15, 9, 1); // arms beside the gap
        cross.addRect(15, 15.5 + side * 3.5 + (side < 0 ? -9 : 0), 1, 9);
    }
    return Outlined(cross, {15, 15});
}

QCursor WindowCursor()
{
    QPainterPath outer, inner, lines, window;
    outer.addEllipse(QRectF(5.5, 5.5, 20, 20));
    inner.addEllipse(QRectF(7.5, 7.5, 16, 16));
    lines.addRect(15, 1, 1, 9);
    lines.addRect(15, 21, 1, 9);
    lines.addRect(1, 15, 9, 1);
    lines.addRect(21, 15, 9, 1);
    // A small window with its title bar at the lower right.
    window.addRect(20, 22, 11, 9);
    QPainterPath target = outer.subtracted(inner).united(lines).united(window);
    QPainterPath titleBar;
    titleBar.moveTo(21, 24.5);
    titleBar.lineTo(30, 24.5);
    return Outlined(target, {15, 15}, titleBar);
}

QCursor IconSquareCursor()
{
    QPainterPath hand;
    hand.addRoundedRect(QRectF(9, 1, 5, 17), 2.5, 2.5);      // the pointing finger
    for (int finger = 0; finger < 3; ++finger)                // the folded ones
        hand.addRoundedRect(QRectF(13.5 + finger * 4, 10 + finger, 4.5, 9), 2, 2);
    hand.addRoundedRect(QRectF(6, 14, 20, 14), 5, 5);        // the palm
    hand.addRoundedRect(QRectF(3, 13, 7, 6), 3, 3);          // the thumb
    hand.setFillRule(Qt::WindingFill);
    return Outlined(hand.simplified(), {11, 1});
}
