/*
 * Tests of THttpClient against servers on the loopback address. They cover a download with
 * progress reports and the request headers sent, the redirect limit and the schemes allowed, and a
 * cancel during a stalled transfer. They also cover requests through a SOCKS 5 proxy with and
 * without a password. Each case gets a fresh server and temporary directory, and failing cases
 * check that no output file is left.
 */
#include "net/HttpClient.h"

#include "TestSupport.h"
#include "net/LocalServers.h"

#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {
TEST(HttpClient, FetchesIntoTheFileNamingOurProgram)
{
    TLocalHttpServer server;
    TTempDir dir;
    std::string body(100000, 'x');
    server.Serve("/file.bin", {200, body});
    THttpClient client;
    std::int64_t lastReceived = -1, lastExpected = -1;
    // Keeps only the last report, which must equal the full body length on both counts.
    client.OnProgress = [&](std::int64_t received, std::int64_t expected) {
        lastReceived = received;
        lastExpected = expected;
    };
    ASSERT_TRUE(client.Get(server.Url("/file.bin"), dir / "out")) << client.LastError;
    EXPECT_EQ(ReadFileText(dir / "out"), body);
    EXPECT_EQ(lastReceived, 100000);
    EXPECT_EQ(lastExpected, 100000);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The client must name itself in User-Agent with a VexilonPro/ prefix and send a fixed Accept
    // header.
    EXPECT_TRUE(server.Requests()[0].UserAgent.starts_with("VexilonPro/")) << server.Requests()[0].UserAgent;
    EXPECT_EQ(server.Requests()[0].Accept, "text/html, */*");
}

// A chain of redirects /r1 -> /r2 -> ... -> /rN -> /end.
void ServeRedirects(TLocalHttpServer& server, int count)
{
    // E.g. count 2 serves /r1 redirecting to /r2 and /r2 to /end; with count 0 only /end is
    // served.
    for (int i = 1; i <= count; ++i)
        server.Serve("/r" + std::to_string(i),
                     {302, "", i == count ? server.Url("/end") : server.Url("/r" + std::to_string(i + 1))});
    server.Serve("/end", {200, "arrived"});
}

TEST(HttpClient, RedirectsAreFollowedFiveTimesToHttpOnlyAndFailuresKeepNoFile)
{
    struct TCase {
        const char* name;
        int redirects;
        std::string path, location;
        bool succeeds;
        std::string error;
    } cases[] = {
        {"five redirects", 5, "/r1", "", true, ""},
        {"six redirects", 6, "/r1", "", false, "Maximum (5) redirects followed"},
        {"to a local file", 0, "/away", "file:///etc/passwd", false, "file"},
        {"to ftp", 0, "/away", "ftp://127.0.0.1/x", false, "ftp"},
        {"not found", 0, "/missing", "", false, "HTTP/1.1 404 Not Found"},
    };
    for (const TCase& c : cases) {
        TLocalHttpServer server;
        TTempDir dir;
        ServeRedirects(server, c.redirects);
        if (!c.location.empty())
            server.Serve("/away", {302, "", c.location});
        THttpClient client;
        EXPECT_EQ(client.Get(server.Url(c.path), dir / "out"), c.succeeds) << c.name;
        // Errors match as substrings, so an empty expected error matches any text, including none
        // on success.
        EXPECT_NE(client.LastError.find(c.error), std::string::npos) << c.name << ": " << client.LastError;
        EXPECT_EQ(fs::exists(dir / "out"), c.succeeds) << c.name;
        if (c.succeeds) {
            EXPECT_EQ(ReadFileText(dir / "out"), "arrived");
        }
    }
}

TEST(HttpClient, CancelEndsAStalledTransferAtOnce)
{
    TLocalHttpServer server;
    TTempDir dir;
    // The last field makes the server hold after the first 100000 of the 200000 bytes.
    server.Serve("/slow", {200, std::string(200000, 's'), {}, true});
    THttpClient client;
    std::atomic<std::int64_t> received = 0;
    client.OnProgress = [&](std::int64_t now, std::int64_t) { received = now; };
    bool result = true;
    // Get blocks, so it runs on its own thread while this thread cancels it.
    std::thread transfer([&] { result = client.Get(server.Url("/slow"), dir / "out"); });
    server.WaitUntilHolding();
    // The server sends nothing more until released: only the cancel can end the wait
    // before the client's stall limit of a minute.
    while (received < 100000)
        std::this_thread::yield();
    client.Cancel();
    transfer.join();
    // Released only after join, so the transfer cannot have ended by the server finishing the
    // body.
    server.Release();
    EXPECT_FALSE(result);
    EXPECT_EQ(client.LastError, "Download cancelled.");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(HttpClient, ThroughSocks5ProxyWithAndWithoutPassword)
{
    if (!TSocksProxy::Available())
        GTEST_SKIP() << "microsocks is not installed: the SOCKS 5 path is not tested";
    TLocalHttpServer server;
    server.Serve("/file", {200, "via proxy"});
    TSocksProxy open;
    TSocksProxy guarded("icons", "s3cret|pass");
    ASSERT_TRUE(open.Running() && guarded.Running());
    struct TCase {
        int port;
        std::string user, password;
        bool succeeds;
    } cases[] = {
        {open.Port(), "", "", true},
        {guarded.Port(), "icons", "s3cret|pass", true},
        {guarded.Port(), "icons", "wrong", false},
        {guarded.Port(), "", "", false},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        THttpClient client;
        client.Proxy = {3, "127.0.0.1", c.port, c.user, c.password};
        std::size_t before = server.Requests().size();
        EXPECT_EQ(client.Get(server.Url("/file"), dir / "out"), c.succeeds) << c.user << "/" << c.password;
        // A refused proxy login must keep the request from reaching the server, so the count grows
        // by one only on success.
        EXPECT_EQ(server.Requests().size(), before + (c.succeeds ? 1 : 0));
        if (c.succeeds) {
            EXPECT_EQ(ReadFileText(dir / "out"), "via proxy");
        } else {
            EXPECT_FALSE(client.LastError.empty());
        }
    }
}
}
