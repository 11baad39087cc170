// The program behind TScreenPattern: shows the pattern over the whole desktop (whose
// top-left corner is taken to lie at (0, 0) or below and right of it) and says "ready"
// once it is on the screen.
#include "platform/ui/ScreenPatternPicture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
// Holds the pattern for the whole desktop in global coordinates, so that every widget can copy the
// part lying under it.
QImage g_pattern;

class TPatternWidget : public QWidget {
public:
    using QWidget::QWidget;
    bool Painted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Each widget draws from its own global position, so nested native windows show exactly
        // the pixels of the pattern behind them.
        QPoint global = mapToGlobal(QPoint());
        painter.drawImage(0, 0, g_pattern, global.x(), global.y());
        Painted = true;
    }
};
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    // Sizing from right and bottom plus one covers the area starting at (0, 0), which relies on
    // the desktop's corner not lying above or left of it.
    g_pattern = QImage(desktop.right() + 1, desktop.bottom() + 1, QImage::Format_RGB32);
    for (int y = 0; y < g_pattern.height(); ++y)
        for (int x = 0; x < g_pattern.width(); ++x)
            g_pattern.setPixel(x, y, ScreenPatternAt(x, y));
    TPatternWidget window(nullptr);
    // Bypassing the window manager keeps the window frameless and at exactly the desktop's
    // geometry.
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(desktop);
    auto* panel = new TPatternWidget(&window);
    // Child geometry is relative to the parent, so the screen rectangles are shifted by the
    // parent's own corner.
    panel->setGeometry(kPatternPanel.translated(-desktop.topLeft()));
    auto* button = new TPatternWidget(panel);
    button->setGeometry(kPatternButton.translated(-kPatternPanel.topLeft()));
    // Native windows make the panel and the button separate X windows.
    for (QWidget* native : {static_cast<QWidget*>(panel), static_cast<QWidget*>(button)})
        native->setAttribute(Qt::WA_NativeWindow);
    window.show();
    QTimer check;
    // Polls until all three widgets have painted, then prints "ready" once and flushes, because
    // stdout is a pipe that the test reads.
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (window.Painted && panel->Painted && button->Painted) {
            check.stop();
            std::puts("ready");
            std::fflush(stdout);
        }
    });
    check.start(50);
    return application.exec();
}
