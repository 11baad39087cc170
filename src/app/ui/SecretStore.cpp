#include "app/ui/SecretStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {
const char* const kService = "Vexilon Pro";

// Runs a keychain job to its end; true when it succeeded.
bool Run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}
}

QString TSecretStore::Read(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    job.setInsecureFallback(false); // never a plain file in its place
    return Run(job) ? job.textData() : QString();
}

bool TSecretStore::Write(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setInsecureFallback(false);
    job.setTextData(secret);
    return Run(job);
}
