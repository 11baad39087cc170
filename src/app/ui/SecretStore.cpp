#include "app/ui/SecretStore.h"

#include "app/Config.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {
const char* const kService = "Vexilon Pro";

// Runs a keychain job to its end; true when it succeeded.
bool Run(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    job.setKey(key);
    job.setInsecureFallback(false); // never a plain file in its place
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

class TDesktopSecretStore : public TSecretStore {
public:
    QString Read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(kService);
        return Run(job, key) ? job.textData() : QString();
    }
    bool Write(const QString& key, const QString& secret) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(secret);
        return Run(job, key);
    }
    bool Remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(kService);
        return Run(job, key);
    }
};
}

TSecretStore& TSecretStore::Desktop()
{
    static TDesktopSecretStore store;
    return store;
}

QString TakeProxyPassword(TSecretStore& store, TConfig& config)
{
    QString stored = store.Read(kProxyPasswordKey);
    if (!stored.isEmpty())
        config.SetString("Proxy", "Password", stored.toStdString());
    return stored;
}

void KeepProxyPassword(TSecretStore& store, const TConfig& config, const QString& stored)
{
    // Unchanged, nothing is written: a store that could not be read at start still
    // holds its secret and must not lose it.
    QString password = QString::fromStdString(config.GetString("Proxy", "Password"));
    if (password == stored)
        return;
    if (password.isEmpty())
        store.Remove(kProxyPasswordKey);
    else
        store.Write(kProxyPasswordKey, password);
}
