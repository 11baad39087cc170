#include "app/ui/SecretStore.h"

#include "app/Config.h"

#include "TestSupport.h"

#include <QMap>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {
// A secret store that keeps its secrets between runs, as the desktop's does. One that
// cannot be read (locked, or the unlock prompt dismissed) reads as empty.
class TMemorySecretStore : public TSecretStore {
public:
    QString Read(const QString& key) override { return readable ? secrets.value(key) : QString(); }
    bool Write(const QString& key, const QString& secret) override
    {
        secrets[key] = secret;
        return true;
    }
    bool Remove(const QString& key) override { return secrets.remove(key) > 0; }

    QMap<QString, QString> secrets;
    bool readable = true;
};

// One run of the program: the settings and the stored password at start, what the
// user types in the proxy settings (nothing when unset), the settings written at the
// end. Gives the password the run started with.
std::string RunProgram(TMemorySecretStore& store, const std::filesystem::path& settings, std::optional<std::string> typed)
{
    TConfig config(settings);
    QString stored = TakeProxyPassword(store, config);
    std::string started = config.GetString("Proxy", "Password");
    if (typed)
        config.SetString("Proxy", "Password", *typed);
    KeepProxyPassword(store, config, stored);
    EXPECT_TRUE(config.Save());
    return started;
}
}

TEST(SecretStore, TheProxyPasswordLastsAsLongAsTheUserKeepsIt)
{
    TTempDir dir;
    std::filesystem::path settings = dir / "VexilonPro.ini";
    std::ofstream(settings) << "[Proxy]\nPassword=from an older version\n";
    TMemorySecretStore store;
    struct TStep {
        std::optional<std::string> Typed;
        std::string Started, Stored;
    } const steps[] = {
        {std::nullopt, "from an older version", "from an older version"}, // moves into the store
        {"s3cret", "from an older version", "s3cret"},
        {std::nullopt, "s3cret", "s3cret"},
        {"", "s3cret", ""}, // emptied by the user: gone from the store
        {std::nullopt, "", ""},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Started + " -> " + step.Stored);
        EXPECT_EQ(RunProgram(store, settings, step.Typed), step.Started);
        EXPECT_EQ(store.secrets.value(kProxyPasswordKey).toStdString(), step.Stored);
        EXPECT_EQ(store.secrets.contains(kProxyPasswordKey), !step.Stored.empty());
    }
    // A store that could not be read at start keeps its secret.
    store.secrets[kProxyPasswordKey] = "kept";
    store.readable = false;
    EXPECT_EQ(RunProgram(store, settings, std::nullopt), "");
    EXPECT_EQ(store.secrets.value(kProxyPasswordKey), "kept");
    std::ifstream in(settings);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Password=\n"), std::string::npos); // never in the clear
}

TEST(SecretStore, WithoutASecretServiceNothingIsKeptOnDisk)
{
    // Tests run without a session bus, so no secret store answers: the secret is not
    // taken, and the caller keeps it for the session.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is running";
    TSecretStore& store = TSecretStore::Desktop();
    EXPECT_FALSE(store.Write(kProxyPasswordKey, "s3cret"));
    EXPECT_TRUE(store.Read(kProxyPasswordKey).isEmpty());
    EXPECT_FALSE(store.Remove(kProxyPasswordKey));
}
