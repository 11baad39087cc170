/*
 * Drives the web icons window and its helper dialogs against local servers. TWebFixture writes a
 * one-entry server list naming the local index server, keeps settings in the temporary home, and
 * records each package the window passes to its import callback. TMemorySecrets keeps secrets in a
 * map the tests can inspect. The tests cover refresh filling the package and site lists, actions
 * following the page and selection, downloading with import, what closing writes back, the
 * progress dialog of ExecuteHttpGet, proxy settings, and opening the window with Ctrl+D.
 */
#include "net/ui/frmWebIcons.h"

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/Config.h"
#include "app/ui/MainWindowFixture.h"
#include "app/ui/SecretStore.h"
#include "common/ProjectAddresses.h"
#include "net/LocalServers.h"
#include "net/ui/frmHttpGet.h"
#include "net/ui/frmProxy.h"
#include "net/ui/frmURL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;

namespace {
// A secret store held in memory. Remove reports whether the key was present, and the map is public
// so tests can read it directly.
class TMemorySecrets : public TSecretStore {
public:
    QString Read(const QString& key) override { return secrets.value(key); }
    bool Write(const QString& key, const QString& secret) override
    {
        secrets[key] = secret;
        return true;
    }
    bool Remove(const QString& key) override { return secrets.remove(key) > 0; }
    QMap<QString, QString> secrets;
};

// A program home whose server list names the local index server first.
struct TWebFixture {
    TTempDir home;
    TLocalIndexServer server;
    TMemorySecrets secrets;
    std::unique_ptr<TConfig> config;
    std::vector<std::string> imported; // the downloaded packages' bytes, in order
    // The value the import callback returns, for tests that make an import fail.
    bool importRuns = true;

    TWebFixture()
    {
        // Written before the config and window exist, so the local server is the window's first
        // choice.
        WriteFileText(home / "site.sp", "| Local test server | " + server.Url("/srv") + "\n");
        config = std::make_unique<TConfig>(TProgramHome(home.Path()).SettingsFile());
        // Preview download is switched on, so the Office row gets its picture.
        config->SetBool("IconWeb", "DownloadPreviewImage", true);
    }
    std::unique_ptr<TfrmWebIcons> Open()
    {
        // The callback records the package's text while the downloaded file still exists.
        auto window = std::make_unique<TfrmWebIcons>(*config, TProgramHome(home.Path()), secrets,
                                                     [this](const fs::path& file) {
                                                         imported.push_back(ReadFileText(file));
                                                         return importRuns;
                                                     });
        window->show();
        return window;
    }
};

QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}


TEST(WebIcons, RefreshFillsBothListsFromTheLocalServer)
{
    TWebFixture fixture;
    auto window = fixture.Open();
    EXPECT_EQ(window->windowTitle(), "Icon Resources on Internet");
    EXPECT_EQ(window->combSite->currentText(), "Local test server");
    EXPECT_TRUE(window->ckDownPreview->isChecked());
    EXPECT_FALSE(window->Action("atFlashGet")->isVisible());
    EXPECT_FALSE(window->Action("atNetAnts")->isVisible());
    EXPECT_EQ(window->listbLib->count(), 0);
    // Refreshing must not raise any message box.
    EXPECT_TRUE(MessagesOf([&] { window->Action("atRefresh")->trigger(); }).isEmpty());

    // The window lists the packages sorted by name, Arrows before Office, even though the index
    // holds them as Office, Arrows.
    EXPECT_EQ(Rows(window->listbLib), (QStringList{"Arrows", "Office"}));
    EXPECT_EQ(window->lbLibTitle->text(), "Icon Libraries: 4  Icons: 52");
    EXPECT_EQ(Rows(window->listbSite), QStringList{"Icons site"});
    EXPECT_EQ(window->lbSiteTitle->text(), "Icon Websites: 1");
    // After refresh, the combo holds the index's two servers rather than the single entry from the
    // file.
    EXPECT_EQ(window->combSite->count(), 2) << "the server list of the index";

    // Office shows its preview, Arrows the default picture: the rows' left parts differ
    // where the default picture has its first coloured square.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents(); // the list lays its rows out late
    QImage shown = window->listbLib->viewport()->grab().toImage();
    int rowHeight = window->listbLib->visualItemRect(window->listbLib->item(0)).height();
    EXPECT_EQ(rowHeight, 48);
    // The grab is in device pixels, so logical coordinates are scaled by its pixel ratio.
    auto at = [&](int x, int y) { // logical pixels to the grab's
        return shown.pixelColor(int(x * shown.devicePixelRatio()), int(y * shown.devicePixelRatio()));
    };
    // Samples the same point in each row's picture. Arrows, which has no preview, must match the
    // default picture at (18, 16), and Office must differ from it.
    QColor arrows = at(4 + 20, rowHeight / 2), office = at(4 + 20, rowHeight + rowHeight / 2);
    EXPECT_EQ(arrows, window->DefaultPackagePicture().pixelColor(18, 16));
    EXPECT_NE(office, arrows);
    window->listbLib->item(1)->setSelected(true);
    SaveWindowShot(*window, "frmWebIcons");
    // Page 1 is the site list.
    window->tabs->setCurrentIndex(1);
    SaveWindowShot(*window, "frmWebIcons-sites");
}

TEST(WebIcons, ActionsFollowThePageAndTheSelection)
{
    TWebFixture fixture;
    auto window = fixture.Open();
    window->Action("atRefresh")->trigger();
    auto enabled = [&](const char* name) { return window->Action(name)->isEnabled(); };
    // Nothing is selected yet, so download and copy-URL are off.
    EXPECT_FALSE(enabled("atDownload"));
    EXPECT_FALSE(enabled("atURL"));
    window->listbLib->item(0)->setSelected(true);
    EXPECT_TRUE(enabled("atDownload"));
    EXPECT_TRUE(enabled("atURL"));
    EXPECT_FALSE(enabled("atOpen"));
    // With two packages selected, download stays on and the URL action turns off.
    window->listbLib->item(1)->setSelected(true);
    EXPECT_TRUE(enabled("atDownload"));
    EXPECT_FALSE(enabled("atURL"));
    // On the sites page, download is off even though packages are selected, and open waits for a
    // selected site.
    window->tabs->setCurrentIndex(1);
    EXPECT_FALSE(enabled("atDownload"));
    EXPECT_FALSE(enabled("atOpen"));
    window->listbSite->item(0)->setSelected(true);
    EXPECT_TRUE(enabled("atOpen"));
    QUrl opened;
    // Captures the URL instead of passing it to the system.
    window->SetUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    window->Action("atOpen")->trigger();
    EXPECT_EQ(opened, QUrl("http://icons.test/"));
    QString shownUrl;
    // On the sites page, the URL dialog shows the selected site's address, and Copy puts it on the
    // clipboard and shows Copied.
    WhenModal<TfrmURL>([&](TfrmURL& dialog) {
        shownUrl = dialog.editURL->text();
        dialog.btnCopy->click();
        EXPECT_EQ(dialog.lbCopied->text(), "Copied");
        dialog.accept();
    });
    window->Action("atURL")->trigger();
    EXPECT_EQ(shownUrl, "http://icons.test/");
    EXPECT_EQ(QApplication::clipboard()->text(), "http://icons.test/");
}

TEST(WebIcons, DownloadImportsEachSelectedPackageAndSumsUp)
{
    TWebFixture fixture;
    fixture.server.Serve("/office.spl", {200, "office package"});
    fixture.server.Serve("/arrows.spl", {200, "arrows package"});
    auto window = fixture.Open();
    window->Action("atRefresh")->trigger();
    // Both packages are selected. They are downloaded and imported in list order, and the totals
    // are summed into one message.
    window->listbLib->selectAll();
    QStringList messages = MessagesOf([&] { window->Action("atDownload")->trigger(); });
    EXPECT_EQ(fixture.imported, (std::vector<std::string>{"arrows package", "office package"})) << "in list order";
    EXPECT_EQ(messages, QStringList{"Import successfully. [3 Categories, 4 Libraries, 52 Icons]"});

    // A package missing on the server: its failure is shown and nothing is imported.
    fixture.imported.clear();
    // arrows.spl now answers 404. Because it comes first, the series stops before Office and only
    // the status line is shown.
    fixture.server.Serve("/arrows.spl", {404, ""});
    messages = MessagesOf([&] { window->Action("atDownload")->trigger(); });
    EXPECT_TRUE(fixture.imported.empty());
    EXPECT_EQ(messages, QStringList{"HTTP/1.1 404 Not Found"});
}

TEST(WebIcons, ClosingWritesTheServerListAndThePreviewChoice)
{
    TWebFixture fixture;
    auto window = fixture.Open();
    window->Action("atRefresh")->trigger();
    window->ckDownPreview->setChecked(false);
    // Exit writes the preview choice and the refreshed server list, which includes the index's
    // Mirror entry.
    window->Action("atExit")->trigger();
    EXPECT_FALSE(fixture.config->GetBool("IconWeb", "DownloadPreviewImage"));
    std::string written = ReadFileText(fixture.home / "site.sp");
    EXPECT_NE(written.find("| Mirror | " + fixture.server.Url("/m/")), std::string::npos) << written;
}

TEST(HttpGet, ShowsProgressAndCancelEndsTheTransfer)
{
    TLocalHttpServer server;
    TTempDir dir;
    // 400000 bytes, which the server holds part way through until Release. At that point the meter
    // is expected to read exactly 50.
    server.Serve("/big.spl", {200, std::string(400000, 'b'), {}, true});
    int shownPercent = -1;
    QString shownText;
    WhenModal<TfrmHttpGet>([&](TfrmHttpGet& dialog) {
        server.WaitUntilHolding();
        // Events are processed until the progress reaches half.
        while (dialog.meterProgress->value() < 50)
            QApplication::processEvents();
        shownPercent = dialog.meterProgress->value();
        shownText = dialog.lbStatus->text();
        SaveWindowShot(dialog, "frmHttpGet");
        dialog.btnCancel->click();
    });
    TConfig config(dir / "settings.ini");
    bool succeeded = true;
    QStringList messages = MessagesOf(
        [&] { succeeded = ExecuteHttpGet(nullptr, config, server.Url("/big.spl"), dir / "package.spl"); });
    // Released only after ExecuteHttpGet has returned, so the held transfer can end.
    server.Release();
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(shownPercent, 50);
    EXPECT_EQ(shownText, "Downloading...");
    EXPECT_TRUE(messages.isEmpty()) << "a cancel is the user's own choice";
    // Cancelling leaves no partial file behind.
    EXPECT_FALSE(fs::exists(dir / "package.spl"));
}

TEST(HttpGet, GoesThroughTheProxyOfTheSettings)
{
    if (!TSocksProxy::Available())
        GTEST_SKIP() << "microsocks is not installed: the SOCKS 5 path is not tested";
    TLocalHttpServer server;
    server.Serve("/file", {200, "through the proxy"});
    TSocksProxy proxy("me", "secret");
    TTempDir dir;
    TConfig config(dir / "settings.ini");
    config.SetBool("Proxy", "IsUsed", true);
    config.SetInteger("Proxy", "SockVersion", 3);
    config.SetString("Proxy", "Address", "127.0.0.1");
    config.SetInteger("Proxy", "Port", proxy.Port());
    config.SetString("Proxy", "UserName", "me");
    // The wrong password fails with one message and never reaches the server. The right one
    // succeeds, so the server sees exactly one request.
    for (const char* password : {"wrong", "secret"}) {
        config.SetString("Proxy", "Password", password);
        bool succeeded = false;
        QStringList messages =
            MessagesOf([&] { succeeded = ExecuteHttpGet(nullptr, config, server.Url("/file"), dir / "out"); });
        EXPECT_EQ(succeeded, std::string(password) == "secret");
        EXPECT_EQ(messages.size(), succeeded ? 0 : 1);
    }
    EXPECT_EQ(ReadFileText(dir / "out"), "through the proxy");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(Proxy, ThePasswordGoesToTheSecretStoreNeverTheSettingsFile)
{
    TTempDir dir;
    TConfig config(dir / "settings.ini");
    TMemorySecrets secrets;
    TfrmProxy dialog(config, secrets);
    // The options stay disabled until the proxy is switched on.
    EXPECT_FALSE(dialog.groupOptions->isEnabled());
    dialog.ckUseProxy->setChecked(true);
    EXPECT_TRUE(dialog.groupOptions->isEnabled());
    dialog.combVersion->setCurrentText("Socket 4A");
    dialog.editAddress->setText("proxy.test");
    dialog.editUserName->setText("me");
    dialog.editPassword->setText("p4ss-word");
    dialog.editPort->setText("10x80");
    // A port that is not an integer raises a message, and nothing is written to the config.
    QStringList messages = MessagesOf([&] { dialog.accept(); });
    EXPECT_EQ(messages, QStringList{"'10x80' is not a valid integer value"});
    EXPECT_FALSE(config.GetBool("Proxy", "IsUsed")) << "nothing is kept while the port is wrong";
    dialog.editPort->setText("1080");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(config.GetBool("Proxy", "IsUsed"));
    // The "Socket 4A" entry is stored as 2.
    EXPECT_EQ(config.GetInteger("Proxy", "SockVersion"), 2);
    EXPECT_EQ(config.GetInteger("Proxy", "Port"), 1080);
    // The config returns the password, while the saved file must not contain it. The store holds
    // it under kProxyPasswordKey.
    EXPECT_EQ(config.GetString("Proxy", "Password"), "p4ss-word");
    EXPECT_EQ(secrets.secrets.value(kProxyPasswordKey), "p4ss-word");
    ASSERT_TRUE(config.Save());
    std::string file = ReadFileText(dir / "settings.ini");
    EXPECT_EQ(file.find("p4ss-word"), std::string::npos);
    EXPECT_NE(file.find("proxy.test"), std::string::npos);

    // A second dialog reads its choices back from the config.
    TfrmProxy again(config, secrets);
    EXPECT_EQ(again.combVersion->currentText(), "Socket 4A");
    again.editPassword->clear();
    // Accepting with the password field emptied removes the password from the store.
    again.accept();
    EXPECT_FALSE(secrets.secrets.contains(kProxyPasswordKey)) << "an emptied password leaves the store";
}

TEST(WebIcons, CtrlDOpensTheWindowFromTheMainWindow)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    QString caption;
    // Takes the first server name and closes the window without accepting.
    WhenModal<TfrmWebIcons>([&](TfrmWebIcons& dialog) {
        caption = dialog.combSite->itemText(0);
        dialog.reject();
    });
    QAction* download = window->Action("atTool_Download");
    EXPECT_EQ(download->shortcut(), QKeySequence("Ctrl+D"));
    download->trigger();
    EXPECT_EQ(caption.toStdString(), kBuiltInIndexServers[0].Name) << "no server list yet: the built-in servers";
    // Once the window has been opened and closed, the server list file exists in the home.
    EXPECT_TRUE(fs::exists(TProgramHome(fixture.home.Path()).ServerListFile()));
}
}
