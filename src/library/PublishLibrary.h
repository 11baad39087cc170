#pragma once
// Publish libraries (.spl): a header naming the package and its icon libraries, then
// the libraries' file contents, concatenated and compressed by `compress -c`.
#include <cstdint>
#include <filesystem>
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

private:
    std::vector<TPublishLibraryItem> items_;
};
