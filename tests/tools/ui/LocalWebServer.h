#pragma once
// A small web server on 127.0.0.1 for the tests: fixed answers by path, one request
// per connection.
#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrl>

class TLocalWebServer : public QObject {
public:
    TLocalWebServer();
    // The address of a path on this server, as given (escapes and all).
    QUrl Url(const QString& path) const;
    void Serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html");
    // A 302 answer pointing at the path.
    void Redirect(const QByteArray& path, const QByteArray& target);

private:
    struct TAnswer {
        QByteArray Status, Headers, Body;
    };
    void Answer(class QTcpSocket* socket);

    QTcpServer server_;
    QHash<QByteArray, TAnswer> answers_;
};
