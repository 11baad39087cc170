/*
 * Opens regular files read-only, either mapping the whole file or reading its first bytes. Both
 * ways go through one opener that checks the path with stat, opens it, and then checks the opened
 * descriptor again with fstat, so an object swapped in between is still refused. Each failure
 * closes the descriptor and throws through Fail with the file name and the system's reason.
 */
#include "platform/MappedFile.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void FailOpen(const std::filesystem::path& path, const std::string& reason)
{
    Fail("Cannot open file \"" + path.string() + "\". " + reason);
}

void CheckRegular(const std::filesystem::path& path, const struct stat& info)
{
    // A directory gets the system's text for EISDIR, and any other non-regular file gets its own
    // message.
    if (S_ISDIR(info.st_mode))
        FailOpen(path, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode))
        FailOpen(path, "Not a regular file.");
}

// A descriptor of the regular file; non-blocking, so that a FIFO put in its place
// after the check cannot stall the open.
int OpenRegularFile(const std::filesystem::path& path, struct stat& info)
{
    RequireRegularFile(path);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        FailOpen(path, std::strerror(errno));
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        FailOpen(path, std::strerror(error));
    }
    // CheckRegular throws, so the descriptor is closed before the exception goes on.
    try {
        CheckRegular(path, info);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}
}

void RequireRegularFile(const std::filesystem::path& path)
{
    struct stat info {};
    // A failing stat, as for a missing file, lets the check pass, and the later open reports the
    // error.
    if (::stat(path.c_str(), &info) == 0)
        CheckRegular(path, info);
}

TMappedFile::TMappedFile(const std::filesystem::path& path)
{
    struct stat info {};
    int fd = OpenRegularFile(path, info);
    size_ = static_cast<std::size_t>(info.st_size);
    // An empty file is not mapped: data_ stays null and Bytes() is an empty span.
    if (size_ > 0) {
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            int error = errno;
            ::close(fd);
            FailOpen(path, std::strerror(error));
        }
        data_ = static_cast<const std::uint8_t*>(map);
    }
    ::close(fd);
}

TMappedFile::~TMappedFile()
{
    if (data_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path& path, std::size_t count)
{
    struct stat info {};
    int fd = OpenRegularFile(path, info);
    std::vector<std::uint8_t> head(count);
    std::size_t got = 0;
    // read may answer fewer bytes than asked, so it loops, retries an interrupted read, and takes
    // 0 as end of file; asking 16 bytes of a 10-byte file gives got 10 and a head of 10 bytes.
    while (got < count) {
        ssize_t read = ::read(fd, head.data() + got, count - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            int error = errno;
            ::close(fd);
            FailOpen(path, std::strerror(error));
        }
        if (read == 0)
            break;
        got += std::size_t(read);
    }
    ::close(fd);
    head.resize(got);
    return head;
}
