// A stand-in for the desktop's screenshot portal on a test's own bus: answers a
// Screenshot request with the picture file and answer code it is given, as the portal
// does, through a Response signal on the request's path. It refuses a request that
// does not ask to be interactive; with the code 9 it ends without answering.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

class TPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    QString Picture;
    uint Code = 0;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        QString sender = message.service().mid(1).replace('.', '_');
        QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + options.value("handle_token").toString();
        uint code = options.value("interactive").toBool() ? Code : 2;
        QTimer::singleShot(50, this, [this, path, code] {
            if (code == 9) {
                QCoreApplication::quit();
                return;
            }
            QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            response << code << QVariantMap{{"uri", QUrl::fromLocalFile(Picture).toString()}};
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(path);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    TPortal portal;
    portal.Picture = QString::fromLocal8Bit(argv[1]);
    portal.Code = QByteArray(argv[2]).toUInt();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.portal.Desktop"))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}

#include "FakeScreenshotPortal.moc"
