#pragma once
// THttpClient: HTTP and HTTPS downloads into a file through libcurl, directly or through
// a SOCKS 4, 4A or 5 proxy. A download runs on the calling thread; Cancel, from any
// thread, ends it at once.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct TProxySettings {
    int SockVersion = 0; // 0 none, 1 SOCKS 4, 2 SOCKS 4A, 3 SOCKS 5
    std::string Address;
    int Port = 0;
    std::string UserName, Password;
};

class THttpClient {
public:
    // Bytes received and expected so far (expected 0 while unknown).
    using TProgress = std::function<void(std::int64_t received, std::int64_t expected)>;

    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    TProxySettings Proxy;
    TProgress OnProgress;
    std::string LastError;

    // Fetches the URL into the file (created or replaced; removed again on failure). Redirects are followed up to 5
    // times, to HTTP and HTTPS only; a reply outside 2xx fails with the server's status
    // line. False with LastError on failure or cancel.
    bool Get(const std::string& url, const std::filesystem::path& target);
    // Ends the running download (or the next one, before it starts) as a failure.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

private:
    void* multi_ = nullptr; // lives as long as the client, so Cancel can always wake it
    std::atomic<bool> cancelled_{false};
};
