/*
 * Full-desktop selection windows that show a screenshot taken when they are made and draw the
 * user's choice over it. TCaptureSelectionWindow paints the frozen picture, shifts the painter to
 * desktop coordinates and hands it to each subclass's PaintOver. The mouse handlers turn window
 * positions into desktop points with DesktopPoint, update their state and call update(), and a
 * release accepts the dialog. Every frame is drawn by InvertFrame, which XORs a dotted white pen
 * onto the frozen pixels.
 */
#include "tools/ui/CaptureWindows.h"
#include "platform/ui/ScreenGrab.h"
#include "tools/ui/CaptureCursors.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Drawn by inverting the screen under it, dotted, as the frames the user knows.
void InvertFrame(QPainter& painter, const TRect& rect, int width)
{
    // A QRect made from two points includes both corners, so the -1 treats Right and Bottom as
    // just outside the frame: Left 10 and Right 20 frame columns 10 to 19.
    QRect frame = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)).normalized();
    frame.adjust(0, 0, -1, -1);
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, width, Qt::DotLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 2 would straddle the edge; kept inside as the rectangle's own.
    int inset = width / 2;
    painter.drawRect(frame.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}
}

// The grab uses desktop_, which is declared before frozen_ and so is set first; the screen is
// taken once, before the window is shown.
TCaptureSelectionWindow::TCaptureSelectionWindow(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      desktop_(DesktopGeometry()), frozen_(GrabScreenRect(desktop_, devicePixelRatio()))
{
    setGeometry(desktop_);
    // Every pixel is painted from the frozen picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TCaptureSelectionWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, frozen_); // at the screen's own pixels
    // Subclasses draw in desktop coordinates, while the window's own origin sits at the desktop's
    // top left.
    painter.translate(-desktop_.topLeft());
    PaintOver(painter);
}

TForm2::TForm2(QWidget* parent) : TCaptureSelectionWindow(parent)
{
    setCursor(AreaCursor());
}

void TForm2::mousePressEvent(QMouseEvent* event)
{
    // Only a left press starts a drag; other buttons leave the selection as it is.
    if (event->button() != Qt::LeftButton)
        return;
    QPoint point = DesktopPoint(event->position());
    selection_.Press(point.x(), point.y());
    update();
}

void TForm2::mouseMoveEvent(QMouseEvent* event)
{
    if (!selection_.Dragging())
        return;
    QPoint point = DesktopPoint(event->position());
    selection_.Move(point.x(), point.y());
    update();
}

// A release of any button accepts, even without a left press before it; Rect then gives whatever
// the selection holds.
void TForm2::mouseReleaseEvent(QMouseEvent*)
{
    selection_.Release();
    update();
    accept();
}

void TForm2::PaintOver(QPainter& painter)
{
    if (selection_.Dragging())
        InvertFrame(painter, selection_.Rect(), 1);
}

TForm3::TForm3(std::vector<TCaptureWindow> windows, QWidget* parent)
    : TCaptureSelectionWindow(parent), windows_(std::move(windows))
{
    setCursor(WindowCursor());
    // Mouse tracking delivers moves without a pressed button, so the frame follows the pointer.
    setMouseTracking(true);
    // The first frame waits one second after the pointer first comes over a window. When the timer
    // fires it frames the entry under the pointer at that moment, and stop() makes it fire only
    // once.
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, [this] {
        if (highlighted_ < 0) {
            // QCursor::pos is in global coordinates, which match desktop points because the window
            // covers the desktop from its top left.
            QPoint point = QCursor::pos();
            Highlight(FindWindowEntry(windows_, point.x(), point.y()));
        }
        Timer.stop();
    });
}

void TForm3::changeEvent(QEvent* event)
{
    // Sets the cursor again each time the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setCursor(WindowCursor());
    TCaptureSelectionWindow::changeEvent(event);
}

void TForm3::mouseMoveEvent(QMouseEvent* event)
{
    QPoint point = DesktopPoint(event->position());
    int entry = FindWindowEntry(windows_, point.x(), point.y());
    // Over no entry the last frame stays, so moving into a gap does not clear it.
    if (entry < 0 || entry == highlighted_)
        return;
    if (highlighted_ >= 0)
        Highlight(entry);
    else if (!Timer.isActive()) // restarting it on every move would put the first frame off for good
        Timer.start();
}

// Accepts even with nothing framed; Highlighted then gives -1.
void TForm3::mouseReleaseEvent(QMouseEvent*)
{
    accept();
}

void TForm3::Highlight(int entry)
{
    highlighted_ = entry;
    update();
}

void TForm3::PaintOver(QPainter& painter)
{
    if (highlighted_ >= 0)
        InvertFrame(painter, windows_[std::size_t(highlighted_)].Rect, 2);
}

TForm4::TForm4(int width, int height, QWidget* parent) : TCaptureSelectionWindow(parent), width_(width), height_(height)
{
    setCursor(IconSquareCursor());
    setMouseTracking(true);
}

void TForm4::paintEvent(QPaintEvent* event)
{
    TCaptureSelectionWindow::paintEvent(event);
    painted_ = true;
}

void TForm4::mouseMoveEvent(QMouseEvent* event)
{
    // Moves before the first paint are ignored, so no square is placed before the frozen screen
    // has been shown.
    if (!painted_)
        return;
    QPoint point = DesktopPoint(event->position());
    rect_ = IconSquareAt(point.x(), point.y(), width_, height_);
    // From the first counted move on, a square is always drawn.
    drawn_ = true;
    update();
}

void TForm4::mouseReleaseEvent(QMouseEvent*)
{
    accept();
}

void TForm4::PaintOver(QPainter& painter)
{
    if (drawn_)
        InvertFrame(painter, rect_, 1);
}
