#pragma once
// The three index files of the icon download: the server list ("site.sp"), the package
// list ("spl.sp2") and the web site list ("iconweb.sp"). They share one record syntax:
// fields separated by "|" ("||" is a literal "|"), no record terminator, text before the
// first separator ignored, every field trimmed of blanks and control characters.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TBitmap;

// The fields of an index text, in order; empty when it holds no separator.
std::vector<std::string> SplitIndexFields(std::string_view text);
// The field as a number; 0 when it is not a valid decimal integer of 32 bits.
int IndexNumber(std::string_view field);

// The base URL with one "/" at its end.
std::string BaseUrlWithSlash(std::string_view baseUrl);

struct TWebSiteItem {
    std::string Name, Url;
};

struct TWebSplItem {
    std::string Name, Url, Reference;
    int Categories = 0, Libraries = 0, Icons = 0, FileSize = 0, Number = 0;
    std::string Date, PreviewFile;
    std::shared_ptr<const TBitmap> Preview; // once loaded
};

struct TWebIconWebItem {
    std::string Name, Url, Description, Publisher, Grade;
};

// Common to the three lists: the records, the file name and the last error text.
template <class TItem>
class TWebIndexFile {
public:
    std::vector<TItem> Items;
    std::string LastError;
    std::filesystem::path FileName;

    // Replaces the records by the file's; false (LastError set) when the file is missing
    // or holds no separator. Records that break a rule are skipped.
    bool LoadFromFile(const std::filesystem::path& fileName);
    // The same from a text in memory.
    bool LoadFromText(std::string_view text);

protected:
    virtual ~TWebIndexFile() = default;
    virtual std::size_t FieldCount() const = 0;
    virtual const char* NotThisFileText() const = 0;
    // Takes one record's fields; false (LastError set or not) when it is skipped.
    virtual bool AddRecord(const std::vector<std::string>& fields) = 0;
    // The position of an earlier item with the URL (letter case aside), or -1, in which
    // case the URL is noted for the item about to be added.
    long long EarlierWithUrl(std::string_view url);

private:
    std::unordered_map<std::string, std::size_t> urls_;
};

class TWebSiteFile : public TWebIndexFile<TWebSiteItem> {
public:
    // When no record was read: the project's built-in servers.
    void AddBuiltInServers();
    // Writes the list with its header lines, every "|" of a value doubled.
    bool SaveToFile(const std::filesystem::path& fileName);
    std::string Text() const;

protected:
    std::size_t FieldCount() const override { return 2; }
    const char* NotThisFileText() const override { return "Not site.sp file"; }
    bool AddRecord(const std::vector<std::string>& fields) override;
};

class TWebSplFile : public TWebIndexFile<TWebSplItem> {
protected:
    std::size_t FieldCount() const override { return 10; }
    const char* NotThisFileText() const override { return "Not publish library file"; }
    bool AddRecord(const std::vector<std::string>& fields) override;
};

class TWebIconWebFile : public TWebIndexFile<TWebIconWebItem> {
protected:
    std::size_t FieldCount() const override { return 5; }
    const char* NotThisFileText() const override { return "Not iconweb.sp file"; }
    bool AddRecord(const std::vector<std::string>& fields) override;
};

// Sort keys of the two lists, in the order of their "Sort by" entries.
enum class TSplSort { Name, Libraries, Icons, FileSize, Date };
enum class TSiteSort { Name, Url, Description, Grade, Publisher };

// The positions of the items in ascending order of the key; equal items keep their order.
std::vector<std::size_t> SortedOrder(const std::vector<TWebSplItem>& items, TSplSort key);
std::vector<std::size_t> SortedOrder(const std::vector<TWebIconWebItem>& items, TSiteSort key);
