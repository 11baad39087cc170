/*
 * Checks TWebIconIndex against a local index server. Refresh downloads the index archive into the
 * program home's cache and fills the package, server and site lists, with previews on request.
 * DownloadAndImport fetches the chosen packages and passes each file to an import callback.
 * LoadServers and SaveServers read and write the server list. Each test builds a fresh temporary
 * home and a THttpClient, and passes every download in through a TDownload callback that wraps the
 * client. TScopedTmpDir lets a test check that downloaded files are gone afterwards.
 */
#include "net/WebIconIndex.h"

#include "TestSupport.h"
#include "common/ProjectAddresses.h"
#include "icon/Bitmap.h"
#include "net/HttpClient.h"
#include "net/LocalServers.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Adapts a client to the index's download callback. The lambda captures the client by reference,
// so the client must outlive every call made through the returned function.
TDownload Downloader(THttpClient& client)
{
    return [&client](const std::string& url, const fs::path& file) { return client.Get(url, file); };
}

// Collects the package names in list order, so a test can compare the whole order in one
// expectation.
std::vector<std::string> PackageNames(const TWebIconIndex& index)
{
    std::vector<std::string> names;
    for (const TWebSplItem& item : index.Packages.Items)
        names.push_back(item.Name);
    return names;
}

TEST(WebIconIndex, RefreshFetchesTheSameArchiveWithOrWithoutTheSlash)
{
    TLocalIndexServer server;
    // Both base URLs must request the same /srv/sp2.zip path, so joining the base and the file
    // name gives exactly one slash whether or not the base ends in one.
    for (const char* suffix : {"/srv", "/srv/"}) {
        TTempDir home;
        TScopedTmpDir temporary;
        TWebIconIndex index{TProgramHome(home.Path())};
        THttpClient client;
        // One server serves both rounds, so its request count is taken before each refresh, and
        // exactly one new request is expected.
        std::size_t before = server.Requests().size();
        ASSERT_TRUE(index.Refresh(server.Url(suffix), false, Downloader(client))) << index.LastError;
        ASSERT_EQ(server.Requests().size(), before + 1);
        EXPECT_EQ(server.Requests().back().Path, "/srv/sp2.zip");
        EXPECT_EQ(PackageNames(index), (std::vector<std::string>{"Office", "Arrows"}));
        // These are totals over the served package records: Office and Arrows together make 4
        // libraries and 52 icons.
        EXPECT_EQ(index.LibraryCount(), 4);
        EXPECT_EQ(index.IconCount(), 52);
        ASSERT_EQ(index.Servers.Items.size(), 2u);
        EXPECT_EQ(index.Servers.Items[1].Name, "Mirror");
        ASSERT_EQ(index.Sites.Items.size(), 1u);
        EXPECT_EQ(index.Sites.Items[0].Grade, "A");
        // The unpacked package list stays in the home's Cache folder, while the downloaded archive
        // is expected to leave the temporary folder empty.
        EXPECT_TRUE(fs::exists(home / "Cache" / "spl.sp2"));
        EXPECT_TRUE(temporary.Entries().empty()) << "the downloaded archives are removed";
    }
}

TEST(WebIconIndex, PreviewsLoadWhenAskedAndTheirArchiveIsThere)
{
    struct TCase {
        bool asked, archiveThere;
        bool officePicture;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const TCase& c : cases) {
        TLocalIndexServer server;
        if (!c.archiveThere)
            server.Serve("/srv/sp2img.zip", {404, ""});
        TTempDir home;
        TWebIconIndex index{TProgramHome(home.Path())};
        THttpClient client;
        ASSERT_TRUE(index.Refresh(server.Url("/srv"), c.asked, Downloader(client))) << index.LastError;
        ASSERT_EQ(index.Packages.Items.size(), 2u);
        EXPECT_EQ(index.Packages.Items[0].Preview != nullptr, c.officePicture);
        if (c.officePicture) {
            EXPECT_EQ(index.Packages.Items[0].Preview->Width(), 16);
        }
        EXPECT_EQ(index.Packages.Items[1].Preview, nullptr) << "its picture is not in the archive";
    }
}

TEST(WebIconIndex, AFailedRefreshKeepsTheLists)
{
    TLocalIndexServer server;
    TTempDir home;
    TWebIconIndex index{TProgramHome(home.Path())};
    THttpClient client;
    // This first good refresh fills the lists that the failing refreshes below must leave
    // untouched.
    ASSERT_TRUE(index.Refresh(server.Url("/srv"), false, Downloader(client)));
    // Missing on the server: the downloader has said why.
    EXPECT_FALSE(index.Refresh(server.Url("/gone"), false, Downloader(client)));
    // LastError stays empty for a failed download, unlike the bad archive below, which fills it.
    EXPECT_EQ(index.LastError, "");
    EXPECT_EQ(index.Packages.Items.size(), 2u);
    // A hostile archive: refused, nothing outside the cache, lists kept.
    server.Serve("/evil/sp2.zip", {200, MakeZip({{"spl.sp2", "|x|y|z|1|1|1|1|1|1|1"}, {"../escaped", "x"}})});
    EXPECT_FALSE(index.Refresh(server.Url("/evil"), false, Downloader(client)));
    EXPECT_NE(index.LastError.find("outside its folder"), std::string::npos) << index.LastError;
    EXPECT_FALSE(fs::exists(home / "escaped"));
    EXPECT_EQ(index.Packages.Items.size(), 2u);
}

TEST(WebIconIndex, RefreshThroughTheSocks5Proxy)
{
    // The test is skipped, not failed, when the proxy program cannot be started on this machine.
    if (!TSocksProxy::Available())
        GTEST_SKIP() << "microsocks is not installed: the SOCKS 5 path is not tested";
    TLocalIndexServer server;
    TSocksProxy proxy("user", "word");
    TTempDir home;
    TWebIconIndex index{TProgramHome(home.Path())};
    THttpClient client;
    // The user name and password must match the ones the proxy was started with, or the refresh
    // fails.
    client.Proxy = {3, "127.0.0.1", proxy.Port(), "user", "word"};
    // Previews are asked for, so both the index archive and the image archive go through the
    // proxy.
    ASSERT_TRUE(index.Refresh(server.Url("/srv"), true, Downloader(client))) << index.LastError;
    EXPECT_EQ(PackageNames(index), (std::vector<std::string>{"Office", "Arrows"}));
    EXPECT_NE(index.Packages.Items[0].Preview, nullptr);
}

TEST(WebIconIndex, DownloadAndImportStopsAtTheFirstFailedDownload)
{
    TLocalIndexServer server;
    // Only office.spl is served. arrows.spl answers as missing, which is what ends the third case.
    server.Serve("/office.spl", {200, "office package"});
    TTempDir home;
    TScopedTmpDir temporary;
    TWebIconIndex index{TProgramHome(home.Path())};
    THttpClient client;
    ASSERT_TRUE(index.Refresh(server.Url("/srv"), false, Downloader(client)));
    // positions index Packages.Items (0 is Office, 1 is Arrows). importRuns is what the import
    // callback returns. summary is ImportSummary's text, which is empty when no import succeeded.
    struct TCase {
        std::vector<std::size_t> positions;
        bool importRuns;
        std::vector<std::string> imported;
        std::string summary;
    } cases[] = {
        {{0}, true, {"office package"}, "Import successfully. [2 Categories, 3 Libraries, 40 Icons]"},
        {{0}, false, {"office package"}, ""},
        // arrows.spl is missing on the server: the series ends there.
        {{1, 0}, true, {}, ""},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> imported;
        // The callback reads the file while it still exists, because downloaded packages are
        // removed once the call is done.
        TImportTotals totals = index.DownloadAndImport(c.positions, Downloader(client), [&](const fs::path& file) {
            imported.push_back(ReadFileText(file));
            return c.importRuns;
        });
        EXPECT_EQ(imported, c.imported);
        EXPECT_EQ(ImportSummary(totals), c.summary);
        EXPECT_TRUE(temporary.Entries().empty()) << "the downloaded packages are removed";
    }
}

TEST(WebIconIndex, TheBuiltInServersStandInForAMissingListAndTheListIsWrittenBack)
{
    TTempDir home;
    TWebIconIndex index{TProgramHome(home.Path())};
    // The fresh home has no server list, so LoadServers falls back to kBuiltInIndexServers, in the
    // same order.
    index.LoadServers();
    ASSERT_EQ(index.Servers.Items.size(), std::size(kBuiltInIndexServers));
    for (std::size_t i = 0; i < index.Servers.Items.size(); ++i) {
        EXPECT_EQ(index.Servers.Items[i].Name, kBuiltInIndexServers[i].Name);
        EXPECT_EQ(index.Servers.Items[i].Url, kBuiltInIndexServers[i].BaseUrl);
    }
    index.Servers.Items.push_back({"Mine", "http://127.0.0.1/x"});
    // The list is written back, so a second index on the same home reads the two built-in servers
    // followed by Mine.
    ASSERT_TRUE(index.SaveServers());
    TWebIconIndex again{TProgramHome(home.Path())};
    again.LoadServers();
    ASSERT_EQ(again.Servers.Items.size(), 3u);
    EXPECT_EQ(again.Servers.Items[2].Name, "Mine");
}
}
