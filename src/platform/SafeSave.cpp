#include "platform/SafeSave.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void FailWrite(const std::filesystem::path& target, int error)
{
    Fail("Cannot create file \"" + target.string() + "\". " + std::strerror(error));
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file of a short random name in the folder, so that the name fits whatever the
// target's length. Opened with 0666 the usual way, so the umask decides its rights
// (changing the umask here would race with other threads creating files).
int CreateTemporary(const std::filesystem::path& folder, std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once per thread: a batch of saves makes no system call for its names, and
    // O_EXCL keeps a guessed name from being used against us.
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf = ".vx-";
        for (int i = 0; i < 10; ++i)
            leaf += kLetters[random() % (sizeof kLetters - 1)];
        name = (folder / (leaf + ".tmp")).string();
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Saving through a symbolic link replaces the file it points at and keeps the link.
std::filesystem::path FileBehindLinks(const std::filesystem::path& target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error))
        return target;
    std::filesystem::path file = std::filesystem::canonical(target, error);
    return error ? target : file;
}
}

void SaveFileAtomically(const std::filesystem::path& link, std::span<const std::uint8_t> bytes)
{
    const std::filesystem::path target = FileBehindLinks(link);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    struct stat existing {};
    bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string temporary;
    int fd = CreateTemporary(folder, temporary);
    if (fd < 0)
        FailWrite(target, errno);
    if (replacing) {
        // The file keeps its owner and rights. Only root may give a file away; for
        // anyone else fchown fails and the file is theirs, as any file they write.
        [[maybe_unused]] int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
        ::fchmod(fd, existing.st_mode & 07777);
    }
    // A file the user already had must be on the disk before it is replaced; a new
    // file (a batch of exports) needs no such wait, the rename alone keeps readers
    // from seeing half of it.
    bool ok = WriteAll(fd, bytes) && (!replacing || ::fsync(fd) == 0);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        FailWrite(target, error);
    }
}
