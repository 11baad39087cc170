#include "platform/ui/ScreenshotPortal.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>

namespace {
// A bus of the test's own, with the stand-in portal answering on it when asked.
class TPortalBus {
public:
    TPortalBus()
    {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~TPortalBus()
    {
        QDBusConnection::disconnectFromBus("portal-test");
        for (QProcess* process : {&portal_, &daemon_}) {
            process->kill();
            process->waitForFinished();
        }
    }
    bool Ready() const { return !address_.isEmpty(); }
    bool StartPortal(const QString& picture, int code)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        portal_.setProcessEnvironment(environment);
        portal_.start(VEXILON_FAKE_PORTAL, {picture, QString::number(code)});
        return portal_.waitForReadyRead(10000) && portal_.readAll().contains("ready");
    }
    QDBusConnection Bus() { return QDBusConnection::connectToBus(address_, "portal-test"); }

private:
    QProcess daemon_, portal_;
    QString address_;
};
}

TEST(ScreenshotPortal, TheDesktopsPictureComesBack)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TTempDir dir;
    QString file = QString::fromStdString((dir / "shot.png").string());
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, 99));
    ASSERT_TRUE(picture.save(file));

    struct TCase {
        int code;
        bool picture;
        const char* error;
    };
    const TCase cases[] = {
        {0, true, ""},
        {1, false, ""}, // the user cancelled
        {2, false, "The desktop did not take the screenshot."},
        {9, false, "The desktop's screenshot service ended without an answer."},
    };
    for (const TCase& c : cases) {
        TPortalBus bus;
        ASSERT_TRUE(bus.Ready());
        ASSERT_TRUE(bus.StartPortal(file, c.code));
        TPortalScreenshot shot = TakePortalScreenshot(true, bus.Bus());
        EXPECT_EQ(shot.Picture.isNull(), !c.picture) << c.code;
        if (c.picture)
            EXPECT_EQ(shot.Picture.convertToFormat(QImage::Format_RGB32), picture);
        EXPECT_EQ(shot.Error.toStdString(), c.error) << c.code;
    }
}

TEST(ScreenshotPortal, WithoutAPortalItSaysSo)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TPortalBus bus;
    ASSERT_TRUE(bus.Ready());
    TPortalScreenshot shot = TakePortalScreenshot(true, bus.Bus());
    EXPECT_TRUE(shot.Picture.isNull());
    EXPECT_TRUE(shot.Error.startsWith("The desktop's screenshot service (xdg-desktop-portal) is not available"))
        << shot.Error.toStdString();
}
