/*
 * Runs a private D-Bus session daemon, takes the bus address from the first line it prints, and
 * can start the fake portal program on that bus. The destructor drops the named test connection
 * before it kills both processes.
 */
#include "platform/ui/PortalBus.h"

#include <QProcessEnvironment>

TPortalBus::TPortalBus()
{
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    // If no line arrives within 10 seconds the address stays empty, and Ready reports false.
    if (daemon_.waitForReadyRead(10000))
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

TPortalBus::~TPortalBus()
{
    QDBusConnection::disconnectFromBus("portal-test");
    for (QProcess* process : {&portal_, &daemon_}) {
        process->kill();
        process->waitForFinished();
    }
}

bool UseRefusingPortalAsSessionBus()
{
    // The statics are set up once, on the first call, so later calls return the same result
    // without starting another daemon.
    static TPortalBus bus; // lives as long as the program's session bus
    // Answer code 2 makes the portal refuse every screenshot.
    static bool started = bus.Ready() && bus.StartPortal("", 2);
    if (started)
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    return started;
}

bool TPortalBus::StartPortal(const QString& picture, int code)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    portal_.setProcessEnvironment(environment);
    portal_.start(VEXILON_FAKE_PORTAL, {picture, QString::number(code)});
    // The portal prints "ready" only after it has registered on the bus.
    return portal_.waitForReadyRead(10000) && portal_.readAll().contains("ready");
}
