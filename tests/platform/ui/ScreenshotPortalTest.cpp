/*
 * Checks TakePortalScreenshot against the fake portal on a private bus. A known gradient picture
 * is saved first, and the portal is told to hand back that file with each answer code. Code 0
 * returns the picture, 1 returns nothing with no error, 2 reports a refusal, and 9 stops the
 * portal before it answers. Both tests are skipped when dbus-daemon is not installed.
 */
#include "platform/ui/ScreenshotPortal.h"
#include "platform/ui/PortalBus.h"

#include "TestSupport.h"

#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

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
        // Each case gets a new bus and portal because the answer code is fixed when the portal
        // starts, and code 9 ends the portal.
        TPortalBus bus;
        ASSERT_TRUE(bus.Ready());
        ASSERT_TRUE(bus.StartPortal(file, c.code));
        TPortalScreenshot shot = TakePortalScreenshot(true, bus.Bus());
        EXPECT_EQ(shot.Picture.isNull(), !c.picture) << c.code;
        if (c.picture) {
            // The picture is converted to the format of the saved one before comparing, since the
            // loaded image may use another format.
            EXPECT_EQ(shot.Picture.convertToFormat(QImage::Format_RGB32), picture);
        }
        EXPECT_EQ(shot.Error.toStdString(), c.error) << c.code;
    }
}

TEST(ScreenshotPortal, WithoutAPortalItSaysSo)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TPortalBus bus;
    ASSERT_TRUE(bus.Ready());
    // No portal is started here, so the call finds no screenshot service on the bus.
    TPortalScreenshot shot = TakePortalScreenshot(true, bus.Bus());
    EXPECT_TRUE(shot.Picture.isNull());
    EXPECT_TRUE(shot.Error.startsWith("The desktop's screenshot service (xdg-desktop-portal) is not available"))
        << shot.Error.toStdString();
}
