#pragma once
// Secrets kept in the desktop's secret store (Secret Service) instead of the settings
// file. Without a running secret store a secret lives for the running session only.
#include <QString>

class TSecretStore {
public:
    // The secret stored under the key, or empty when there is none or no store runs.
    static QString Read(const QString& key);
    // False when no store took it; the caller keeps it for the session then.
    static bool Write(const QString& key, const QString& secret);
};

// The key of the proxy password.
inline const char* const kProxyPasswordKey = "Proxy/Password";
