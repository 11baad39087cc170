// VexilonPro: the desktop program. One per user session: a later start hands its
// arguments to the first and ends.
#include "app/Config.h"
#include "app/ui/SecretStore.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/frmMain.h"
#include "platform/ProgramHome.h"
#include "tools/ui/frmIconBrow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv)
{
    // Before the application: the web page browser's engine asks for both.
    PrepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    application.setApplicationName("Vexilon Pro");
    application.setWindowIcon(QIcon::fromTheme("vexilon-pro"));
    QStringList arguments = application.arguments().mid(1);
    TProgramHome home;
    QDir().mkpath(QString::fromStdString(home.Folder().string()));
    TConfig config(home.SettingsFile());

    TSingleInstance instance;
    if (!instance.Start()) {
        if (!arguments.isEmpty())
            TSingleInstance::HandOver(TSingleInstance::DefaultName(), arguments);
        return 0;
    }
    // The proxy password lives in the desktop's secret store, never in the settings file.
    TSecretStore& secrets = TSecretStore::Desktop();
    QString storedPassword = TakeProxyPassword(secrets, config);
    int result = 0;
    {
        TfrmMain window(config, home);
        window.SetWebPageBrowser([&config, &home](QWidget* parent, TQVIconList& library) {
            ExecuteWebPageBrowser(parent, config, home, library);
        });
        QObject::connect(&instance, &TSingleInstance::ArgumentsReceived, &window, &TfrmMain::OpenHandedOver);
        window.HandleCommandLine(arguments);
        window.show();
        result = application.exec();
    }
    KeepProxyPassword(secrets, config, storedPassword);
    config.Save(); // a failing write at the end is not reported
    return result;
}
