#pragma once
// Publish libraries (.spl): a header naming the package and its icon libraries, then
// the libraries' file contents, concatenated and compressed by `compress -c`.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

struct TPublishLibraryItem {
    std::string Category;
    std::string Name;
    std::string Collector;
    std::string FileName;
    std::int32_t IconCount = 0;
    std::int32_t DataSize = 0;
};

class TPublishIconLibrary {
public:
    explicit TPublishIconLibrary(std::filesystem::path fileName = {}) : FileName(std::move(fileName)) {}

    std::string Title;
    std::uint16_t Version = 35;
    std::string Collector;
    std::string Description;
    std::filesystem::path FileName;
    std::string LastError;

    // Reads the header of FileName; headerSize is where the payload begins.
    bool ReadHeader(std::size_t& headerSize);
    // The same over the file's bytes; throws EVexilonError.
    std::size_t ReadHeaderFrom(std::span<const std::uint8_t> file);

    int Count() const { return static_cast<int>(items_.size()); }
    const TPublishLibraryItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    // The sum of the entries' data sizes; the header reader keeps it within 32 bits.
    std::int64_t DataSizeTotal() const;

    // The libraries' contents, concatenated in entry order, from the payload that
    // begins at headerSize; throws EVexilonError unless it decodes to exactly the
    // declared sizes.
    std::vector<std::uint8_t> DecodePayload(std::span<const std::uint8_t> file, std::size_t headerSize) const;

    // Writing a package: the entries in order, each with its library's file content;
    // every DataSize is taken from its content. Throws EVexilonError for a text over
    // 2048 bytes, more than 65535 entries or contents past 32-bit sizes.
    void Add(TPublishLibraryItem item, std::vector<std::uint8_t> content);
    std::vector<std::uint8_t> Build() const;
    // Build, saved atomically to FileName.
    bool SaveToFile();

private:
    std::vector<TPublishLibraryItem> items_;
    std::vector<std::vector<std::uint8_t>> contents_; // of the entries added for writing
};

// Reports percent (0 to 100) and a status text; called on the decoding's thread.
using TPublishProgress = std::function<void(int percent, const std::string& text)>;

// Writes the publish library's header, unchanged, and then its decoded payload to
// output, so entry i starts at headerSize plus the sizes before it. Progress covers
// 0 to 70. A stop request ends it with "Decompressing thread terminated". Fails
// unless the payload decodes to exactly dataSizeTotal bytes; the reason goes to
// lastError.
bool DecompressPublishLibrary(const std::filesystem::path& fileName, std::size_t headerSize, std::ostream& output,
                              std::int64_t dataSizeTotal, const TPublishProgress& progress,
                              const std::atomic<bool>& stopRequest, std::string& lastError);
