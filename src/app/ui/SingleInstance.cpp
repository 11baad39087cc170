/*
 * Decides whether this process is the first of the user's session by trying to reach a named local
 * socket, and if it is, serves that socket. A later start calls HandOver, which writes its
 * arguments as full paths joined by CRLF and then disconnects; the first start's Receive reads
 * each connection whole once it closes and emits the arguments.
 */
#include "app/ui/SingleInstance.h"

#include "platform/FullPath.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace {
const char* const kName = "Mutex_Quillbrook_Pictavo";
constexpr int kWaitMs = 3000;
}

QString TSingleInstance::DefaultName()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(kName);
    // Without a runtime folder the shared temporary folder is used, so the user id in the name
    // keeps two users' sockets apart.
    return QDir::temp().filePath(QString("%1-%2").arg(kName).arg(getuid()));
}

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

bool TSingleInstance::Start()
{
    QLocalSocket probe;
    probe.connectToServer(name_);
    // A server that answers within half a second means another start is already running.
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name_); // a socket left by a program that died
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::Receive);
    // Any other failure to listen still starts the program as the first one.
    server_->listen(name_);
    return true;
}

void TSingleInstance::Receive()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The message is read only at disconnect, so it relies on the sender closing the
        // connection after all bytes are written; a message made only of line breaks emits
        // nothing.
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            QString text = QString::fromUtf8(socket->readAll());
            socket->deleteLater();
            QStringList arguments = text.split("\r\n", Qt::SkipEmptyParts);
            if (!arguments.isEmpty())
                emit ArgumentsReceived(arguments);
        });
    }
}

bool TSingleInstance::HandOver(const QString& name, const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // The first start runs in another folder: relative names must be made full here.
    QStringList fullPaths;
    for (const QString& argument : arguments)
        fullPaths << QFile::decodeName(FullPath(QFile::encodeName(argument).toStdString()).c_str());
    socket.write(fullPaths.join("\r\n").toUtf8());
    bool sent = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return sent;
}
