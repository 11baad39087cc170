/*
 * Test servers on 127.0.0.1. TLocalHttpServer accepts one connection at a time on a background
 * thread, answers from the reply table set by Serve and logs each request's path and two headers.
 * TSocksProxy starts microsocks on a free port and waits until it accepts connections. MakeZip
 * builds ZIP archives in memory with libzip, and TLocalIndexServer serves two of them. The reply
 * table, request log and holding, released and stopping flags are shared with the test thread
 * under one mutex, and the condition variable signals their changes.
 */
#include "net/LocalServers.h"

#include "TestSupport.h"

#include <arpa/inet.h>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

extern char** environ;

namespace {
// Package lines with %URL% in place of the server address, filled in by Replaced.
const char* const kPackages = "; packages\n"
                              "| Office | %URL%/office.spl | ref | 2 | 3 | 40 | 4096 | 1 | 2024-05-01 | office.png\n"
                              "| Arrows | %URL%/arrows.spl | ref | 1 | 1 | 12 | 1024 | 2 | 2023-01-01 | arrows.png\n"
                              "| Broken | %URL%/broken.spl | ref | 1 | 0 | 12 | 1024 | 3 | 2023-01-01 | none.png\n";

std::string Replaced(std::string text, const std::string& url)
{
    // Each pass replaces the first remaining %URL%, five characters long, until none is left.
    for (std::size_t at; (at = text.find("%URL%")) != std::string::npos;)
        text.replace(at, 5, url);
    return text;
}

sockaddr_in Loopback(int port)
{
    // Port 0 lets the kernel choose a free port at bind; port and address are stored in network
    // byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool SendAll(int connection, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would
        // end the test program; partial sends loop on the rest.
        ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string HeaderValue(const std::string& request, const std::string& name)
{
    std::size_t at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // Skips CR LF, the name, colon and space, which is 4 plus the name's length; e.g. for Accept
    // the value starts 10 characters after the match.
    at += name.size() + 4;
    return request.substr(at, request.find("\r\n", at) - at);
}

const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Other";
    }
}
}

TLocalHttpServer::TLocalHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // Binding to port 0 and reading the address back with getsockname gives the chosen port; the
    // stop pipe lets the destructor wake the poll in Run.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("The local HTTP server cannot start.");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

TLocalHttpServer::~TLocalHttpServer()
{
    {
        std::lock_guard lock(guard_);
        // stopping_ is set and waiters are woken first so a held reply gives up before the join;
        // the pipe byte then ends the poll.
        stopping_ = true;
    }
    changed_.notify_all();
    (void)::write(stopPipe_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string TLocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TLocalHttpServer::Serve(const std::string& path, TReply reply)
{
    std::lock_guard lock(guard_);
    replies_[path] = std::move(reply);
}

std::vector<TRequestSeen> TLocalHttpServer::Requests()
{
    std::lock_guard lock(guard_);
    return requests_;
}

void TLocalHttpServer::WaitUntilHolding()
{
    std::unique_lock lock(guard_);
    // Also returns when stopping, so a waiting test cannot hang on teardown.
    changed_.wait(lock, [this] { return holding_ || stopping_; });
}

void TLocalHttpServer::Release()
{
    {
        std::lock_guard lock(guard_);
        released_ = true;
    }
    changed_.notify_all();
}

void TLocalHttpServer::Run()
{
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // Blocks without timeout until a connection arrives or the stop pipe has data; a poll
        // error also ends the thread.
        if (::poll(waits, 2, -1) < 0 || waits[1].revents)
            return;
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Answer(connection);
            ::close(connection);
        }
    }
}

void TLocalHttpServer::Answer(int connection)
{
    std::string request;
    char buffer[4096];
    // Reads only up to the blank line ending the headers; a connection closed or failing before
    // then is dropped without an answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t read = ::recv(connection, buffer, sizeof buffer, 0);
        if (read <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(read));
    }
    // The path is the text between the first and second spaces of the request line.
    std::size_t pathStart = request.find(' ') + 1;
    std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    TReply reply{404, "Not here", {}, false};
    {
        std::lock_guard lock(guard_);
        requests_.push_back({path, HeaderValue(request, "User-Agent"), HeaderValue(request, "Accept")});
        // The request is logged even when no reply is set for its path.
        if (auto found = replies_.find(path); found != replies_.end())
            reply = found->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + ReasonOf(reply.Status) +
                       "\r\nContent-Length: " + std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n";
    if (!reply.Location.empty())
        head += "Location: " + reply.Location + "\r\n";
    head += "\r\n";
    // E.g. a held body of 200000 bytes sends 100000 now and the rest after Release.
    std::size_t half = reply.HoldHalfway ? reply.Body.size() / 2 : reply.Body.size();
    if (!SendAll(connection, head + reply.Body.substr(0, half)))
        return;
    if (reply.HoldHalfway) {
        std::unique_lock lock(guard_);
        holding_ = true;
        changed_.notify_all();
        // The mutex is released while waiting, so Release and the destructor can take it.
        changed_.wait(lock, [this] { return released_ || stopping_; });
        holding_ = false;
        if (stopping_)
            return;
    }
    SendAll(connection, std::string_view(reply.Body).substr(half));
}

int FreeLocalPort()
{
    // The probe socket is closed before returning, so the port is only known to have been free at
    // that moment.
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool TSocksProxy::Available() { return HasProgram("microsocks"); }

TSocksProxy::TSocksProxy(const std::string& user, const std::string& password)
{
    if (!Available())
        return;
    port_ = FreeLocalPort();
    std::string port = std::to_string(port_);
    std::vector<std::string> arguments{"microsocks", "-i", "127.0.0.1", "-p", port};
    if (!user.empty())
        arguments.insert(arguments.end(), {"-u", user, "-P", password});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Its log of every connection stays out of the test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Standard output goes to /dev/null and standard error becomes a copy of it.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    int failed = ::posix_spawnp(&pid_, "microsocks", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) {
        pid_ = -1;
        return;
    }
    // Ready once it takes connections; given up when the process has ended.
    for (;;) {
        int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(port_);
        bool up = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (up)
            return;
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        ::usleep(10000);
    }
}

TSocksProxy::~TSocksProxy()
{
    // SIGTERM, then waitpid reaps the child so no zombie is left.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                    const std::vector<std::string>& symbolicLinks)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable memory buffer is the archive's storage; zip_source_keep adds a reference
    // so it outlives zip_close, which writes the archive into it.
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    zip_source_keep(memory);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (std::find(symbolicLinks.begin(), symbolicLinks.end(), name) != symbolicLinks.end())
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    zip_close(archive);
    // The finished archive is read back from the start of the memory source into a string, then
    // the kept reference is freed.
    zip_source_open(memory);
    zip_source_seek(memory, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(memory);
    zip_source_seek(memory, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_source_read(memory, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(memory);
    zip_source_free(memory);
    return bytes;
}

TLocalIndexServer::TLocalIndexServer()
{
    // site.sp points at /srv and /m/ on this server, and spl.sp2 gets the package lines with this
    // server's address.
    Serve("/srv/sp2.zip", {200, MakeZip({{"site.sp", "| Local | " + Url("/srv") + " | Mirror | " + Url("/m/")},
                                         {"spl.sp2", Replaced(kPackages, Url(""))},
                                         {"iconweb.sp", "| Icons site | http://icons.test/ | nice | me | A"}})});
    TBytes png = MakePngPage(16, 8);
    Serve("/srv/sp2img.zip", {200, MakeZip({{"office.png", std::string(png.begin(), png.end())}})});
}
