#pragma once
// One program per user session: the first start listens on a local socket that only
// this user may reach; a later start hands its arguments over, one per line, in one
// request, and ends.
#include <QObject>
#include <QStringList>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket for the user: in $XDG_RUNTIME_DIR, else in the temporary folder
    // with the user's id in its name.
    static QString DefaultName();

    explicit TSingleInstance(QString name = DefaultName(), QObject* parent = nullptr);

    // True when this is the first start; it then listens for later ones.
    bool Start();
    // From a later start: hands the arguments to the first, relative paths made full;
    // false when none answered.
    static bool HandOver(const QString& name, const QStringList& arguments);

signals:
    // The arguments of a later start, in the order given.
    void ArgumentsReceived(const QStringList& arguments);

private:
    void Receive();

    QString name_;
    QLocalServer* server_ = nullptr;
};
