#pragma once
// Secrets kept in the desktop's secret store (Secret Service) instead of the settings
// file. Without a running secret store a secret lives for the running session only.
#include <QString>

class TConfig;

class TSecretStore {
public:
    virtual ~TSecretStore() = default;
    // The desktop's secret store.
    static TSecretStore& Desktop();

    // The secret stored under the key, or empty when there is none or no store answers.
    virtual QString Read(const QString& key) = 0;
    // False when no store took it; the caller keeps it for the session then.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    // False when no store answered.
    virtual bool Remove(const QString& key) = 0;
};

// The key of the proxy password.
inline const char* const kProxyPasswordKey = "Proxy/Password";

// At start: the stored proxy password goes into the settings (one the settings file
// still holds from older versions stays when the store has none). Gives what the
// store held.
QString TakeProxyPassword(TSecretStore& store, TConfig& config);
// At the end: the settings' proxy password goes into the store when it differs from
// what the store held; an emptied one leaves the store.
void KeepProxyPassword(TSecretStore& store, const TConfig& config, const QString& stored);
