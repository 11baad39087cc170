#pragma once
// Unpacking a ZIP archive into a folder through libzip. No entry is written outside the
// folder: names with "..", absolute names and symbolic links refuse the archive, as do
// archives that unpack to more than the limits allow.
#include <cstdint>
#include <filesystem>

struct TZipLimits {
    std::uint64_t MaxEntries = 10000;
    std::uint64_t MaxBytes = std::uint64_t(512) << 20; // all entries together, unpacked
};

// Throws EVexilonError with the reason; entries already written stay.
void ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
                const TZipLimits& limits = {});

// Deletes everything in the folder (a symbolic link goes, not what it points at), or
// creates it. Throws EVexilonError with the system's reason.
void EmptyFolder(const std::filesystem::path& folder);
