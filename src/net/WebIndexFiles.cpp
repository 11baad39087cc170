/*
 * Parses and writes the "|"-separated index files. SplitIndexFields cuts a text into trimmed
 * fields, and LoadFromText groups them into records of FieldCount fields. Each record goes to the
 * subclass's AddRecord, which validates it and uses EarlierWithUrl to merge or drop repeated URLs;
 * the URL map behind it is case-folded and rebuilt on every load. The server list is written back
 * with every "|" doubled so it reads back the same. SortedOrder gives display orders as position
 * lists without moving the items.
 */
#include "net/WebIndexFiles.h"

#include "common/Error.h"
#include "common/ProjectAddresses.h"
#include "common/Text.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>

namespace {
std::string_view TrimmedField(std::string_view field)
{
    // Every byte up to space, plus DEL, counts as blank; bytes from 0x80 up compare above space as
    // unsigned, so UTF-8 letters at the ends are kept.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; };
    while (!field.empty() && blank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && blank(field.back()))
        field.remove_suffix(1);
    return field;
}

std::string Lowered(std::string_view text)
{
    // Folds byte by byte for the URL map key; each char is widened to unsigned before tolower,
    // which needs non-negative values.
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

int CompareText(std::string_view a, std::string_view b)
{
    std::string_view x = TrimmedField(a), y = TrimmedField(b);
    // Trims first so leading blanks do not decide the order; two one-way tests give the three-way
    // result -1, 1 or 0.
    return LessIgnoringCase(x, y) ? -1 : LessIgnoringCase(y, x) ? 1 : 0;
}

template <class TItem, class TCompare>
std::vector<std::size_t> StableOrder(const std::vector<TItem>& items, TCompare compare)
{
    // Sorts positions, not items, so the caller's vector stays as it is; for libraries 5, 2, 5 the
    // order is 1, 0, 2, and the two equal items keep their input order.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(items[a], items[b]) < 0; });
    return order;
}

int CompareNumber(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

std::string Doubled(std::string_view value)
{
    std::string text;
    // Writes each "|" as "||" so SplitIndexFields reads it back as one literal "|": "a|b" is
    // written "a||b".
    for (char c : value)
        text += c == '|' ? std::string("||") : std::string(1, c);
    return text;
}
}

std::vector<std::string> SplitIndexFields(std::string_view text)
{
    // The first lone "|" starts the records; "||" before it belongs to the comments.
    std::size_t i = 0;
    // Pairs are skipped two at a time, so in "; Format: || x\n| A | B" the records begin at the
    // lone "|" before A.
    for (; i < text.size(); ++i) {
        if (text[i] != '|')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '|')
            ++i;
        else
            break;
    }
    std::vector<std::string> fields;
    // No lone separator at all gives no fields, which LoadFromText reports as the wrong file.
    if (i >= text.size())
        return fields;
    std::string field;
    auto finish = [&] {
        // A field is in the system code page unless it is valid UTF-8; a zero byte ends
        // it, and what is left is trimmed.
        fields.push_back(std::string(TrimmedField(NameFromFileBytes(field, field.size() * 3))));
        field.clear();
    };
    // i still points at the start separator, hence the ++i.
    for (++i; i < text.size(); ++i) {
        if (text[i] != '|') {
            field += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '|') {
            field += '|';
            ++i;
        } else {
            finish();
        }
    }
    // The text after the last separator always makes a field, even when empty: "|a|" gives "a" and
    // "".
    finish();
    return fields;
}

int IndexNumber(std::string_view field)
{
    field = TrimmedField(field);
    // from_chars accepts neither blanks nor a leading "+", so both are removed first: " +42 "
    // gives 42.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Trailing text, an empty field or a value outside int all give 0: "12kb" and "99999999999"
    // both yield 0.
    return error == std::errc() && end == field.data() + field.size() && !field.empty() ? value : 0;
}

std::string BaseUrlWithSlash(std::string_view baseUrl)
{
    std::string url(baseUrl);
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

template <class TItem>
bool TWebIndexFile<TItem>::LoadFromFile(const std::filesystem::path& fileName)
{
    // Items are cleared before the file is read, so after any failure the list is empty rather
    // than the previous one.
    FileName = fileName;
    Items.clear();
    if (fileName.empty()) {
        LastError = "The file name not assigned";
        return false;
    }
    std::string text;
    if (!CatchAtEdge(LastError, [&] {
            // The bytes are copied into text inside the guarded call, so parsing works on a copy
            // that outlives the mapped file object.
            TMappedFile file(fileName);
            auto bytes = file.Bytes();
            text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }))
        return false;
    return LoadFromText(text);
}

template <class TItem>
bool TWebIndexFile<TItem>::LoadFromText(std::string_view text)
{
    Items.clear();
    // The URL map is cleared with the items, so duplicates are looked for only within this text.
    urls_.clear();
    LastError.clear();
    std::vector<std::string> fields = SplitIndexFields(text);
    if (fields.empty()) {
        LastError = NotThisFileText();
        return false;
    }
    // A partial record at the end is dropped.
    std::vector<std::string> record(FieldCount());
    // Records are taken FieldCount fields at a time: 23 fields with FieldCount 10 make two
    // records, and the last 3 are dropped.
    for (std::size_t at = 0; at + FieldCount() <= fields.size(); at += FieldCount()) {
        std::move(fields.begin() + at, fields.begin() + at + FieldCount(), record.begin());
        // AddRecord's answer is not used; a skipped record may still have set LastError, so a load
        // that returns true can carry a text in LastError.
        AddRecord(record);
    }
    return true;
}

template <class TItem>
long long TWebIndexFile<TItem>::EarlierWithUrl(std::string_view url)
{
    // The map stores Items.size(), the position the next appended item will take. A caller that
    // gets -1 must append exactly one item before the next call, as each AddRecord here does.
    auto [entry, added] = urls_.try_emplace(Lowered(url), Items.size());
    return added ? -1 : static_cast<long long>(entry->second);
}

// The member templates are defined in this file, so each of the three item types is instantiated
// here for the derived lists to link.
template class TWebIndexFile<TWebSiteItem>;
template class TWebIndexFile<TWebSplItem>;
template class TWebIndexFile<TWebIconWebItem>;

bool TWebSiteFile::AddRecord(const std::vector<std::string>& fields)
{
    // Name and URL are both needed; a record lacking either is skipped without a message.
    if (fields[0].empty() || fields[1].empty())
        return false;
    // A repeated URL renames the earlier server, which keeps its place and its spelling of the
    // URL.
    if (long long earlier = EarlierWithUrl(fields[1]); earlier >= 0) {
        Items[earlier].Name = fields[0];
        return false;
    }
    Items.push_back({fields[0], fields[1]});
    return true;
}

void TWebSiteFile::AddBuiltInServers()
{
    // The built-in servers are appended as they stand, without entries in the URL map.
    for (const TIndexServer& server : kBuiltInIndexServers)
        Items.push_back({std::string(server.Name), std::string(server.BaseUrl)});
}

std::string TWebSiteFile::Text() const
{
    const char* const dashes = "; --------------------------------------------------------\n";
    // The header lines use only doubled "||", which SplitIndexFields skips before the first lone
    // "|", so the header never becomes fields on reading.
    std::string text = std::string(dashes) + "; Pictavo resource website list file (site.sp)\n" + dashes +
                       "; Format: || Name1 || URL1 || Name2 || URL2\n;\n; separator character is: ||\n"
                       "; Start character must be:  ||\n;\n";
    // Each server is written as "| name | url" on its own line; the blanks and line end fall away
    // in trimming on reading.
    for (const TWebSiteItem& item : Items)
        text += "| " + Doubled(item.Name) + " | " + Doubled(item.Url) + "\n";
    return text;
}

bool TWebSiteFile::SaveToFile(const std::filesystem::path& fileName)
{
    FileName = fileName;
    // The text is built inside the guarded call, so a failure in either step lands in LastError
    // and answers false.
    return CatchAtEdge(LastError, [&] {
        std::string text = Text();
        SaveFileAtomically(fileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    });
}

bool TWebSplFile::AddRecord(const std::vector<std::string>& fields)
{
    // The fields are, in order: name, URL, reference, categories, libraries, icons, file size,
    // number, date, preview file. A non-numeric count reads as 0.
    TWebSplItem item{fields[0], fields[1], fields[2], IndexNumber(fields[3]), IndexNumber(fields[4]),
                     IndexNumber(fields[5]), IndexNumber(fields[6]), IndexNumber(fields[7]), fields[8], fields[9], {}};
    // Zero categories is allowed, but a package with no libraries, no icons or no size is skipped.
    if (item.Name.empty() || item.Url.empty() || item.Libraries <= 0 || item.Icons <= 0 || item.FileSize <= 0)
        return false;
    // The first package with a URL wins; later ones are skipped with LastError set.
    if (EarlierWithUrl(item.Url) >= 0) {
        LastError = "This library has already exists";
        return false;
    }
    Items.push_back(std::move(item));
    return true;
}

bool TWebIconWebFile::AddRecord(const std::vector<std::string>& fields)
{
    TWebIconWebItem item{fields[0], fields[1], fields[2], fields[3], fields[4]};
    if (item.Name.empty() || item.Url.empty())
        return false;
    // For a repeated URL, the later record replaces the earlier one's fields in place but keeps
    // the earlier spelling of the URL.
    if (long long earlier = EarlierWithUrl(item.Url); earlier >= 0) {
        item.Url = Items[earlier].Url;
        Items[earlier] = std::move(item);
        return false;
    }
    Items.push_back(std::move(item));
    return true;
}

std::vector<std::size_t> SortedOrder(const std::vector<TWebSplItem>& items, TSplSort key)
{
    return StableOrder(items, [key](const TWebSplItem& a, const TWebSplItem& b) {
        // Name is the fallback, both for the Name key and for any other value.
        switch (key) {
        case TSplSort::Libraries: return CompareNumber(a.Libraries, b.Libraries);
        case TSplSort::Icons: return CompareNumber(a.Icons, b.Icons);
        case TSplSort::FileSize: return CompareNumber(a.FileSize, b.FileSize);
        // Dates compare as trimmed text with case ignored, not as calendar values.
        case TSplSort::Date: return CompareText(a.Date, b.Date);
        case TSplSort::Name: break;
        }
        return CompareText(a.Name, b.Name);
    });
}

std::vector<std::size_t> SortedOrder(const std::vector<TWebIconWebItem>& items, TSiteSort key)
{
    return StableOrder(items, [key](const TWebIconWebItem& a, const TWebIconWebItem& b) {
        switch (key) {
        case TSiteSort::Url: return CompareText(a.Url, b.Url);
        case TSiteSort::Description: return CompareText(a.Description, b.Description);
        case TSiteSort::Grade: return CompareText(a.Grade, b.Grade);
        case TSiteSort::Publisher: return CompareText(a.Publisher, b.Publisher);
        case TSiteSort::Name: break;
        }
        return CompareText(a.Name, b.Name);
    });
}
