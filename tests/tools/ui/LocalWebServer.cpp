/*
 * Runs a local HTTP server for tests. It listens on a system-chosen local port and reads each
 * request until its headers end. It answers with the registered status, headers and body for the
 * request path, or a 404 if there is none, then closes the connection.
 */
#include "LocalWebServer.h"

#include <QTcpSocket>

TLocalWebServer::TLocalWebServer()
{
    // Port 0 is used, so Url reads back the port the system assigned.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Every queued connection is taken, since one signal may stand for several.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl TLocalWebServer::Url(const QString& path) const
{
    return QUrl(QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path), QUrl::StrictMode);
}

void TLocalWebServer::Serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType)
{
    // Serving a path again replaces its earlier answer.
    answers_[path] = {"200 OK", "Content-Type: " + contentType + "\r\n", body};
}

void TLocalWebServer::Redirect(const QByteArray& path, const QByteArray& target)
{
    answers_[path] = {"302 Found", "Location: " + target + "\r\n", {}};
}

void TLocalWebServer::Answer(QTcpSocket* socket)
{
    // Request bytes build up in a socket property across readyRead calls until the blank line that
    // ends the headers; any request body is ignored.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // The path is the second word of the request line, e.g. "GET /red.png HTTP/1.1" gives
    // "/red.png"; a malformed line gives an empty path.
    QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
    TAnswer answer = answers_.value(path, {"404 Not Found", "Content-Type: text/plain\r\n", "not here"});
    socket->write("HTTP/1.1 " + answer.Status + "\r\n" + answer.Headers +
                  "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" +
                  answer.Body);
    socket->disconnectFromHost();
}
