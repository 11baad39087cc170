#pragma once
// A file mapped read-only into memory, so readers touch only the pages they read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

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
