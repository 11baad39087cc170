/*
 * Asks the desktop portal for a screenshot over D-Bus and blocks until it answers. The Screenshot
 * call returns only a request path; the picture's file comes later in that request's Response
 * signal, which a TResponse receives while its own event loop runs. The signal is subscribed
 * before the call goes out.
 */
#include "platform/ui/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>

namespace {
const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";

// Takes the portal's Response signal on the request's object path.
class TResponse : public QObject {
    Q_OBJECT
public:
    QEventLoop Loop;
    bool Answered = false;
    // Stays 2, meaning neither taken nor cancelled, until an answer comes; 0 means taken and 1
    // means cancelled by the user.
    uint Code = 2;
    QVariantMap Results;

public slots:
    void Take(uint code, const QVariantMap& results)
    {
        Answered = true;
        Code = code;
        Results = results;
        // Ends the wait in TakePortalScreenshot if it is running; an answer that comes before the
        // wait only sets Answered.
        Loop.quit();
    }
};

const char* const kUnavailable = "The desktop's screenshot service (xdg-desktop-portal) is not available: ";
}

TPortalScreenshot TakePortalScreenshot(bool interactive, QDBusConnection bus)
{
    if (!bus.isConnected())
        return {{}, kUnavailable + QString("no session bus.")};
    // The request's path is known before the call, so that no answer is missed.
    QString token = QString("vexilon%1").arg(QRandomGenerator::global()->generate());
    // This is the portal's path rule: the unique name ":1.42" becomes "1_42", giving
    // .../request/1_42/<token>.
    QString sender = bus.baseService().mid(1).replace('.', '_');
    QString requestPath = QString("%1/request/%2/%3").arg(kPath, sender, token);
    TResponse response;
    // A portal that ends without answering must not leave the program waiting.
    QDBusServiceWatcher watcher(kService, bus, QDBusServiceWatcher::WatchForUnregistration);
    // Either the service going away or the Response can end the loop, so both are wired up before
    // the call.
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &response.Loop, &QEventLoop::quit);
    bus.connect(kService, requestPath, "org.freedesktop.portal.Request", "Response", &response,
                SLOT(Take(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.portal.Screenshot", "Screenshot");
    QVariantMap options{{"handle_token", token}, {"interactive", interactive}, {"modal", true}};
    call << QString() << options;
    QDBusPendingCall pending = bus.asyncCall(call);
    QDBusPendingReply<QDBusObjectPath> reply(pending);
    // Only the call's own reply is awaited here; the picture comes with the Response signal.
    reply.waitForFinished();
    TPortalScreenshot result;
    if (reply.isError()) {
        result.Error = kUnavailable + reply.error().message();
    } else {
        // Portals older than the token rule answer on a path of their own.
        if (QString answered = reply.value().path(); answered != requestPath) {
            bus.disconnect(kService, requestPath, "org.freedesktop.portal.Request", "Response", &response,
                           SLOT(Take(uint, QVariantMap)));
            requestPath = answered;
            bus.connect(kService, requestPath, "org.freedesktop.portal.Request", "Response", &response,
                        SLOT(Take(uint, QVariantMap)));
        }
        // Skipped when Answered is already set, so an answer that came earlier is not waited for
        // again.
        if (!response.Answered)
            response.Loop.exec();
        if (!response.Answered) {
            result.Error = "The desktop's screenshot service ended without an answer.";
        } else if (response.Code == 0) {
            QUrl uri(response.Results.value("uri").toString());
            result.Picture = QImage(uri.toLocalFile());
            if (result.Picture.isNull())
                result.Error = "The screenshot could not be read: " + uri.toString();
        } else if (response.Code != 1) {
            result.Error = "The desktop did not take the screenshot.";
        }
    }
    // Done on every path, so no connection to the stack-held response outlives the call.
    bus.disconnect(kService, requestPath, "org.freedesktop.portal.Request", "Response", &response,
                   SLOT(Take(uint, QVariantMap)));
    return result;
}

#include "ScreenshotPortal.moc"
