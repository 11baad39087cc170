#pragma once
// The capture's selection windows: borderless, above all others, over the whole
// desktop, each showing the picture of the screen taken when it was made, so the user
// picks on a frozen screen. TForm2 picks an area, TForm3 a window or control, TForm4
// an icon-sized square. Escape closes them unaccepted.
#include "tools/CaptureGeometry.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QPainter;

class TCaptureSelectionWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCaptureSelectionWindow(QWidget* parent = nullptr);
    const QImage& Frozen() const { return frozen_; }
    // The desktop point under a position in the window.
    QPoint DesktopPoint(QPointF local) const { return local.toPoint() + desktop_.topLeft(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // What is drawn over the frozen screen, in desktop coordinates.
    virtual void PaintOver(QPainter& painter) = 0;

private:
    QRect desktop_;
    QImage frozen_;
};

// The area window: press, drag and release; the rectangle may come out empty or
// inverted, which the capture refuses.
class TForm2 : public TCaptureSelectionWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    TRect Rect() const { return selection_.Rect(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void PaintOver(QPainter& painter) override;

private:
    TAreaSelection selection_;
};

// The window picker: frames the smallest window or control under the pointer, from
// the list of windows made when it was created.
class TForm3 : public TCaptureSelectionWindow {
    Q_OBJECT
public:
    TForm3(std::vector<TCaptureWindow> windows, QWidget* parent = nullptr);
    const std::vector<TCaptureWindow>& Windows() const { return windows_; }
    // The framed entry, -1 for none.
    int Highlighted() const { return highlighted_; }
    QTimer Timer;

protected:
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void PaintOver(QPainter& painter) override;

private:
    void Highlight(int entry);
    std::vector<TCaptureWindow> windows_;
    int highlighted_ = -1;
};

// The icon square: a frame of the chosen size hangs from the pointer.
class TForm4 : public TCaptureSelectionWindow {
    Q_OBJECT
public:
    TForm4(int width, int height, QWidget* parent = nullptr);
    const TRect& Rect() const { return rect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void PaintOver(QPainter& painter) override;

private:
    int width_, height_;
    TRect rect_;
    bool painted_ = false;
    bool drawn_ = false;
};
