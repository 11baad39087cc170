#include "platform/MappedFile.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void FailOpen(const std::filesystem::path& path, int error)
{
    Fail("Cannot open file \"" + path.string() + "\". " + std::strerror(error));
}
}

TMappedFile::TMappedFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        FailOpen(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        FailOpen(path, error);
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ > 0) {
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            int error = errno;
            ::close(fd);
            FailOpen(path, error);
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
