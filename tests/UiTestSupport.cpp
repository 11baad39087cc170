/*
 * Helpers for the widget tests that answer message boxes, save screenshots on request, switch the
 * icon theme off, and check that actions show pictures. MessagesOf relies on a zero-interval timer
 * that fires inside the event loop of each modal box its action opens.
 */
#include "UiTestSupport.h"

#include <QAction>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

void SaveWindowShot(QWidget& window, const char* name)
{
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    // Does nothing when the variable is empty or the window is not exposed in time.
    if (!folder.isEmpty() && QTest::qWaitForWindowExposed(&window))
        window.grab().save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}

QStringList MessagesOf(const std::function<void()>& action)
{
    QStringList texts;
    QTimer watch;
    // With interval 0 the timer fires on each pass of any running event loop, including the one a
    // modal QMessageBox runs, so each box is read and accepted while the action is still inside
    // it; the timer stops when this function returns.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->accept();
        }
    });
    watch.start();
    action();
    return texts;
}

TNoIconTheme::TNoIconTheme()
{
    // paths_ and name_ were captured by their member initializers before this body clears the
    // theme.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName("none");
}

TNoIconTheme::~TNoIconTheme()
{
    QIcon::setThemeSearchPaths(paths_);
    QIcon::setThemeName(name_);
}

int OpaquePixels(const QIcon& icon)
{
    // Converting to ARGB32 lets qAlpha read any source format; an icon with no picture gives a
    // null image and 0.
    QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    return opaque;
}

std::string WithoutPictures(const QWidget& window)
{
    QStringList missing;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->objectName().startsWith("at") && action->isVisible() && OpaquePixels(action->icon()) <= 16)
            missing << action->objectName();
    for (QToolButton* button : window.findChildren<QToolButton*>())
        if (button->isVisible() && button->defaultAction() && button->toolButtonStyle() == Qt::ToolButtonTextOnly)
            missing << button->defaultAction()->objectName() + " (text only)";
    return missing.join(' ').toStdString();
}
