#include "UiTestSupport.h"

#include <QMessageBox>
#include <QPixmap>
#include <QTest>

void SaveWindowShot(QWidget& window, const char* name)
{
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (!folder.isEmpty() && QTest::qWaitForWindowExposed(&window))
        window.grab().save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}

QStringList MessagesOf(const std::function<void()>& action)
{
    QStringList texts;
    QTimer watch;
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
