/*
 * THttpClient downloads one URL into a file through libcurl's multi interface. It drives the
 * transfer in its own loop, so that Cancel can wake the wait and end it. The body, header and
 * progress callbacks share a TTransfer: the body goes to the file, the last status line is kept
 * and progress goes to OnProgress. Afterwards the first matching reason becomes LastError: cancel,
 * write failure, HTTP status, libcurl error, then an unfinished transfer. Any error removes the
 * target file.
 */
#include "net/HttpClient.h"

#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {
const char* const kUserAgent = "VexilonPro/4.11";
constexpr long kMaxRedirects = 5;
constexpr long kConnectSeconds = 30;
// A transfer that brings less than a byte a second for this long is given up.
constexpr long kStalledSeconds = 60;

void InitializeCurl()
{
    // call_once keeps curl_global_init to a single call however many clients are made, and on
    // whatever threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TTransfer {
    std::FILE* file = nullptr;
    bool writeFailed = false;
    std::string statusLine;
    const THttpClient::TProgress* progress = nullptr;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<TTransfer*>(user);
    std::size_t bytes = size * count;
    if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
        transfer->writeFailed = true;
        // Returning fewer bytes than given makes libcurl abort the transfer; writeFailed lets Get
        // report the disk as the cause rather than the network.
        return 0;
    }
    return bytes;
}

std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    std::string line(data, size * count);
    // Redirects bring several status lines, and the last one wins: after a 302 and then a 404, the
    // 404 line is kept. Trailing CR and LF are removed.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        static_cast<TTransfer*>(user)->statusLine = line;
    }
    return size * count;
}

// libcurl passes the download total first and the amount received second, with 0 as the total
// while it is unknown. Returning 0 lets the transfer go on.
int ReportProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<TTransfer*>(user);
    if (*transfer->progress)
        (*transfer->progress)(received, expected);
    return 0;
}

long ProxyType(int sockVersion)
{
    switch (sockVersion) {
    case 1: return CURLPROXY_SOCKS4;
    case 2: return CURLPROXY_SOCKS4A;
    // Get calls this only for SockVersion above 0, so any value other than 1 or 2 means SOCKS5.
    default: return CURLPROXY_SOCKS5_HOSTNAME; // names resolved by the proxy, as 4A does
    }
}

struct TEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
}

THttpClient::THttpClient()
{
    InitializeCurl();
    multi_ = curl_multi_init();
}

THttpClient::~THttpClient() { curl_multi_cleanup(static_cast<CURLM*>(multi_)); }

void THttpClient::Cancel()
{
    cancelled_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool THttpClient::Get(const std::string& url, const std::filesystem::path& target)
{
    LastError.clear();
    auto* multi = static_cast<CURLM*>(multi_);
    std::unique_ptr<CURL, TEasyDeleter> easy(curl_easy_init());
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(target.c_str(), "wb"));
    if (!multi || !easy) {
        LastError = "The HTTP client cannot start.";
        return false;
    }
    if (!file) {
        LastError = "Cannot create file \"" + target.string() + "\".";
        return false;
    }
    TTransfer transfer{file.get(), false, {}, &OnProgress};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    // With this set, a reply of 400 or above ends the transfer as CURLE_HTTP_RETURNED_ERROR.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters when transfers run
    // off the main thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    if (Proxy.SockVersion > 0) {
        curl_easy_setopt(e, CURLOPT_PROXY, Proxy.Address.c_str());
        curl_easy_setopt(e, CURLOPT_PROXYPORT, static_cast<long>(Proxy.Port));
        curl_easy_setopt(e, CURLOPT_PROXYTYPE, ProxyType(Proxy.SockVersion));
        if (!Proxy.UserName.empty()) {
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, Proxy.UserName.c_str());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, Proxy.Password.c_str());
        }
    } else {
        curl_easy_setopt(e, CURLOPT_PROXY, ""); // no proxy from the environment either
    }

    curl_multi_add_handle(multi, e);
    int running = 1;
    CURLcode result = CURLE_OK;
    // Each round advances the transfer, then waits up to 1000 ms for activity or for
    // curl_multi_wakeup from Cancel; cancelled_ is checked between rounds.
    while (running && !cancelled_) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int queued = 0;
    // The final result comes only from a DONE message; if the loop ended early, result stays
    // CURLE_OK.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, e);
    curl_slist_free_all(headers);
    // The flush is checked so that a failure to write out buffered data counts as a write error
    // before the file closes.
    bool flushed = std::fflush(file.get()) == 0;
    file.reset();

    if (cancelled_)
        LastError = "Download cancelled.";
    else if (transfer.writeFailed || !flushed)
        LastError = "Cannot write file \"" + target.string() + "\".";
    else if (result == CURLE_HTTP_RETURNED_ERROR || (result == CURLE_OK && (status < 200 || status > 299)))
        LastError = transfer.statusLine.empty() ? "HTTP reply " + std::to_string(status) : transfer.statusLine;
    else if (result != CURLE_OK)
        LastError = *errorText ? errorText : curl_easy_strerror(result);
    else if (running)
        LastError = "The HTTP client failed.";
    if (LastError.empty())
        return true;
    std::error_code ignored;
    // Errors from the removal are ignored, so the original reason stays in LastError.
    std::filesystem::remove(target, ignored);
    return false;
}
