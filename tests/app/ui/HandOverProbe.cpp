// A later start for the single-instance test: hands its arguments to the first start
// listening on the socket named first; exits 0 when they were taken, 1 otherwise.
#include "app/ui/SingleInstance.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    QString name = arguments.takeFirst();
    TSingleInstance instance(name);
    if (instance.Start())
        return 1; // nobody was there
    return TSingleInstance::HandOver(name, arguments) ? 0 : 1;
}
