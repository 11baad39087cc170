#pragma once
// Every file read goes through here: a file mapped read-only into memory, so readers
// touch only the pages they read, or the first bytes of a file. Only regular files
// are read: a FIFO would block the reader and a device has no end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class TMappedFile {
public:
    // Throws EVexilonError when the file cannot be opened or mapped.
    explicit TMappedFile(const std::filesystem::path& path);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Up to count bytes from the start of the file; throws as TMappedFile does.
std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path& path, std::size_t count);

// Throws the text TMappedFile would give when path (its symbolic links followed) is
// there but is not a regular file, without opening it; a missing file passes.
void RequireRegularFile(const std::filesystem::path& path);
