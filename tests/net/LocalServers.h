#pragma once
// Servers of the network tests, on 127.0.0.1 only: a small HTTP server on a thread of
// the test, and Debian's microsocks as a SOCKS 5 proxy in a process of its own.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

struct TReply {
    TReply(int status = 200, std::string body = {}, std::string location = {}, bool holdHalfway = false)
        : Status(status), Body(std::move(body)), Location(std::move(location)), HoldHalfway(holdHalfway)
    {
    }
    int Status;
    std::string Body;
    std::string Location; // for a redirect
    // Sends the headers and the first half of the body, then waits for Release().
    bool HoldHalfway;
};

struct TRequestSeen {
    std::string Path, UserAgent, Accept;
};

class TLocalHttpServer {
public:
    TLocalHttpServer();
    ~TLocalHttpServer();
    TLocalHttpServer(const TLocalHttpServer&) = delete;
    TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string Url(const std::string& path) const;
    // What the server answers for the path; any other path gets 404 Not Found.
    void Serve(const std::string& path, TReply reply);
    std::vector<TRequestSeen> Requests();
    // Waits until a held reply has sent its first half.
    void WaitUntilHolding();
    // Lets held replies go on.
    void Release();

private:
    void Run();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::mutex guard_;
    std::condition_variable changed_;
    std::map<std::string, TReply> replies_;
    std::vector<TRequestSeen> requests_;
    bool holding_ = false, released_ = false, stopping_ = false;
    std::thread thread_;
};

// An index server below "/srv/": the index archive lists two servers, one web site and
// the packages Office and Arrows at "/office.spl" and "/arrows.spl" (a third breaks a
// rule); the preview archive holds Office's 16 x 8 picture only.
struct TLocalIndexServer : TLocalHttpServer {
    TLocalIndexServer();
};

// A port on 127.0.0.1 that was free a moment ago.
int FreeLocalPort();

// microsocks on a free port of 127.0.0.1, with a user and password when given.
class TSocksProxy {
public:
    TSocksProxy(const std::string& user = {}, const std::string& password = {});
    ~TSocksProxy();
    TSocksProxy(const TSocksProxy&) = delete;
    TSocksProxy& operator=(const TSocksProxy&) = delete;

    static bool Available();
    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A ZIP archive holding the entries (name, bytes) in order; names are stored as given.
// Entries named in symbolicLinks are stored as Unix symbolic links to their bytes.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                    const std::vector<std::string>& symbolicLinks = {});
