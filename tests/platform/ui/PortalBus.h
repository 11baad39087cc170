#pragma once
// A D-Bus session bus of the test's own, with the stand-in screenshot portal
// (FakeScreenshotPortal.cpp) answering on it when asked.
#include <QDBusConnection>
#include <QProcess>
#include <QString>

class TPortalBus {
public:
    TPortalBus();
    ~TPortalBus();
    TPortalBus(const TPortalBus&) = delete;
    TPortalBus& operator=(const TPortalBus&) = delete;
    bool Ready() const { return !address_.isEmpty(); }
    const QString& Address() const { return address_; }
    // The portal answers every request with the picture file and the answer code.
    bool StartPortal(const QString& picture, int code);
    QDBusConnection Bus() { return QDBusConnection::connectToBus(address_, "portal-test"); }

private:
    QProcess daemon_, portal_;
    QString address_;
};

// Points the program's session bus, made once at its first use, at a bus of the test
// run whose portal refuses every screenshot; false when that bus could not be made.
bool UseRefusingPortalAsSessionBus();
