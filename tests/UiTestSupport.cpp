#include "UiTestSupport.h"

#include <QPixmap>
#include <QTest>

void SaveWindowShot(QWidget& window, const char* name)
{
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (!folder.isEmpty() && QTest::qWaitForWindowExposed(&window))
        window.grab().save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}
