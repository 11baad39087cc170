/*
 * Unpacks a ZIP archive with libzip in two passes. The first pass reads every entry name and
 * refuses the archive for symbolic links or for names that could leave the target folder. The
 * second pass creates folders and writes files, drawing every file's bytes from one byte budget
 * shared by all entries. The deleters close the archive without writing it back, and close each
 * open entry, on every exit including a Fail. EmptyFolder prepares the folder that extraction then
 * fills.
 */
#include "net/ZipExtract.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {
struct TArchiveCloser {
    // zip_discard closes the archive without writing any change back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TEntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The entry's name as a path below the folder; refuses every name that could leave it.
fs::path SafeRelativePath(const std::string& name)
{
    fs::path path(name);
    // Empty names, embedded zero bytes, backslashes and rooted names such as "/etc/x" are refused
    // outright.
    bool bad = name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos ||
               path.has_root_path();
    for (const fs::path& part : path)
        bad = bad || part == "..";
    if (bad)
        Fail("The archive holds an entry outside its folder: \"" + name + "\".");
    return path.relative_path();
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // When the attributes cannot be read, the entry is taken as no link.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Unix archivers keep st_mode in the upper 16 bits of the external attributes; entries made on
    // other systems are not tested.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

void WriteEntry(zip_t* archive, zip_uint64_t index, const fs::path& target, std::uint64_t& budget)
{
    std::unique_ptr<zip_file_t, TEntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        Fail(zip_strerror(archive));
    // O_EXCL and O_NOFOLLOW: never through a link, never over a file of another entry.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("Cannot create file \"" + target.string() + "\". " + std::strerror(errno));
    std::vector<char> buffer(64 * 1024);
    std::string failure;
    for (;;) {
        zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (read < 0) {
            failure = zip_file_strerror(entry.get());
            break;
        }
        if (read == 0)
            break;
        // The budget is checked before writing, so no byte beyond the limit reaches disk; with 100
        // bytes left, a full 64 KiB read fails the entry.
        if (static_cast<std::uint64_t>(read) > budget) {
            failure = "The archive unpacks to more than allowed.";
            break;
        }
        budget -= static_cast<std::uint64_t>(read);
        // A short write counts as a failure too.
        if (::write(fd, buffer.data(), static_cast<std::size_t>(read)) != read) {
            failure = "Cannot write file \"" + target.string() + "\". " + std::strerror(errno);
            break;
        }
    }
    ::close(fd);
    // The descriptor is closed first, then the partial file is removed so no truncated entry
    // stays, and only then is the reason thrown.
    if (!failure.empty()) {
        ::unlink(target.c_str());
        Fail(failure);
    }
}
}

void ExtractZip(const fs::path& archivePath, const fs::path& folder, const TZipLimits& limits)
{
    int error = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks on opening; on failure only the error
    // code is set, and it is turned into text below.
    std::unique_ptr<zip_t, TArchiveCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        Fail("Cannot open archive \"" + archivePath.filename().string() + "\": " + text);
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // A negative count is libzip's error value and is refused like an oversized one.
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.MaxEntries)
        Fail("The archive holds more entries than allowed.");
    // Every name is checked before anything is written.
    std::vector<fs::path> paths;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
        if (!name)
            Fail(zip_strerror(archive.get()));
        if (IsSymbolicLink(archive.get(), i))
            Fail(std::string("The archive holds a symbolic link: \"") + name + "\".");
        // paths[i] stays aligned with entry i for the writing pass.
        paths.push_back(SafeRelativePath(name));
    }
    // One budget covers the whole archive, not each entry.
    std::uint64_t budget = limits.MaxBytes;
    for (zip_int64_t i = 0; i < count; ++i) {
        fs::path target = folder / paths[i];
        std::error_code failure;
        // A name ending in "/" is a folder entry, and the folder itself is created; for a file
        // only its parent is created, since archives need not list their folders.
        bool isFolder = std::string(zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS)).ends_with('/');
        fs::create_directories(isFolder ? target : target.parent_path(), failure);
        if (failure)
            Fail("Cannot create folder \"" + target.string() + "\". " + failure.message());
        if (!isFolder)
            WriteEntry(archive.get(), static_cast<zip_uint64_t>(i), target, budget);
    }
}

void EmptyFolder(const fs::path& folder)
{
    std::error_code failure;
    fs::create_directories(folder, failure);
    std::vector<fs::path> entries;
    // Entries are collected before any removal, because removing while a directory_iterator walks
    // the folder leaves its results unspecified.
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure))
        entries.push_back(entry->path());
    // Removal stops at the first failure, which is reported with the folder's name.
    for (std::size_t i = 0; i < entries.size() && !failure; ++i)
        fs::remove_all(entries[i], failure);
    if (failure)
        Fail("Cannot empty folder \"" + folder.string() + "\". " + failure.message());
}
