#include "library/PeResourceReader.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "icon/PageBudget.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

namespace {
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kIconImage = 3, kIconGroup = 14, kNamesType = 301;
constexpr int kMaxDepth = 8; // the tree is type, name, language; deeper is damage

class TResourceWalker {
public:
    TResourceWalker(const TByteReader& file, std::size_t sectionOffset, std::uint32_t virtualAddress)
        : file_(file), base_(sectionOffset), virtualAddress_(virtualAddress), budget_(file.Size())
    {
    }

    void Walk(TQVIconList& list, TPeIconsResult& result) { WalkDirectory(0, std::nullopt, 0, list, result); }

    // The entries of the icon group directory, each a group, as the shell counts them.
    int CountGroups() const
    {
        auto groups = RootEntry(kIconGroup);
        if (!groups || !(groups->second & kSubdirectory))
            return 0;
        auto entries = Entries(groups->second & ~kSubdirectory);
        return int(std::count_if(entries.begin(), entries.end(),
                                 [](const TEntry& entry) { return (entry.Offset & kSubdirectory) != 0; }));
    }

    std::optional<std::span<const std::uint8_t>> NamesTable()
    {
        auto names = RootEntry(kNamesType);
        if (!names || !(names->second & kSubdirectory))
            return std::nullopt;
        auto first = FirstEntry(names->second & ~kSubdirectory);
        return first && (first->second & kSubdirectory) ? FirstLanguageData(first->second & ~kSubdirectory)
                                                         : std::nullopt;
    }

private:
    struct TEntry {
        std::uint32_t Name;   // an ID, or with bit 31 a reference to a name string
        std::uint32_t Offset; // bit 31: a subdirectory
    };

    // The entries of the directory at a section offset; none when it is not all there.
    std::vector<TEntry> Entries(std::uint32_t directory) const
    {
        std::size_t at = base_ + directory;
        if (!file_.Has(at, 16))
            return {};
        std::size_t count = std::size_t(file_.U16At(at + 12)) + file_.U16At(at + 14);
        if (!file_.Has(at + 16, 8 * count))
            return {};
        std::vector<TEntry> entries(count);
        for (std::size_t i = 0; i < count; ++i)
            entries[i] = {file_.U32At(at + 16 + 8 * i), file_.U32At(at + 20 + 8 * i)};
        return entries;
    }

    std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstEntry(std::uint32_t directory) const
    {
        auto entries = Entries(directory);
        if (entries.empty())
            return std::nullopt;
        return std::make_pair(entries[0].Name, entries[0].Offset);
    }

    std::optional<std::pair<std::uint32_t, std::uint32_t>> RootEntry(std::uint32_t id) const
    {
        for (const TEntry& entry : Entries(0))
            if (entry.Name == id)
                return std::make_pair(entry.Name, entry.Offset);
        return std::nullopt;
    }

    // The bytes of a data entry at a section offset, found through its address.
    std::optional<std::span<const std::uint8_t>> Data(std::uint32_t dataEntry) const
    {
        std::size_t at = base_ + dataEntry;
        if (!file_.Has(at, 8))
            return std::nullopt;
        std::int64_t position = std::int64_t(file_.U32At(at)) - virtualAddress_ + std::int64_t(base_);
        std::uint32_t size = file_.U32At(at + 4);
        if (position < 0 || !file_.Has(std::size_t(position), size))
            return std::nullopt;
        return file_.BytesAt(std::size_t(position), size);
    }

    // The data of the first entry of a language directory.
    std::optional<std::span<const std::uint8_t>> FirstLanguageData(std::uint32_t languages) const
    {
        auto first = FirstEntry(languages);
        if (!first || (first->second & kSubdirectory))
            return std::nullopt;
        return Data(first->second);
    }

    void WalkDirectory(std::uint32_t directory, std::optional<std::uint32_t> type, int depth, TQVIconList& list,
                       TPeIconsResult& result)
    {
        // A directory met twice would make the walk endless.
        if (depth > kMaxDepth || !visited_.insert(directory).second)
            return;
        bool root = depth == 0;
        for (const TEntry& entry : Entries(directory)) {
            std::optional<std::uint32_t> entryType = type;
            if (root)
                entryType = !(entry.Name & kSubdirectory) && entry.Name < 17 ? std::optional(entry.Name) : std::nullopt;
            if (!(entry.Offset & kSubdirectory))
                continue;
            std::uint32_t child = entry.Offset & ~kSubdirectory;
            if (depth == 1 && entryType == kIconImage && !(entry.Name & kSubdirectory))
                images_.emplace(std::uint16_t(entry.Name), child); // the first of an ID wins
            auto first = FirstEntry(child);
            if (!first)
                continue;
            if (first->second & kSubdirectory)
                WalkDirectory(child, entryType, depth + 1, list, result);
            else if (entryType == kIconGroup)
                ReadGroup(child, list, result);
        }
    }

    void ReadGroup(std::uint32_t languages, TQVIconList& list, TPeIconsResult& result)
    {
        auto group = FirstLanguageData(languages);
        if (!group)
            return;
        TByteReader reader(*group, "");
        if (!reader.Has(0, 6))
            return;
        std::size_t count = reader.U16At(4);
        auto icon = std::make_unique<TQVIcon>();
        for (std::size_t i = 0; i < count && reader.Has(6 + 14 * i, 14); ++i) {
            auto image = images_.find(reader.U16At(6 + 14 * i + 12));
            if (image == images_.end())
                continue;
            if (refused_.count(image->first))
                continue;
            auto bytes = FirstLanguageData(image->second);
            // A page the icon refuses is skipped, and not tried again for the next group.
            if (bytes && !bytes->empty() && budget_.Take(bytes->size()) && !icon->AddImage(*bytes))
                refused_.insert(image->first);
        }
        if (icon->ImageCount() == 0)
            return;
        list.Add(std::move(icon));
        ++result.Count;
    }

    const TByteReader& file_;
    std::size_t base_;
    std::int64_t virtualAddress_;
    std::unordered_map<std::uint16_t, std::uint32_t> images_; // image ID -> its language directory
    std::unordered_set<std::uint32_t> visited_;
    std::unordered_set<std::uint16_t> refused_; // image IDs whose page the icon refused
    TPageBudget budget_;
};

// The walker over the file's resource section; throws when there is none.
TResourceWalker ResourceWalker(const TByteReader& file)
{
    if (!file.Has(0, 2) || file.U8At(0) != 'M' || file.U8At(1) != 'Z')
        Fail("Unrecognised file format");
    std::uint32_t pe = file.U32At(60);
    if (!file.Has(pe, 248) || file.U32At(pe) != 0x00004550)
        file.Fail();
    std::size_t sectionCount = file.U16At(pe + 6);
    // The section table follows the optional header, whose size differs for PE32+.
    std::size_t sections = std::size_t(pe) + 24 + file.U16At(pe + 20);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        std::size_t at = sections + 40 * i;
        if (!file.Has(at, 40))
            break;
        auto name = file.BytesAt(at, 8);
        // Over at most 8 characters, so ".rsrc" must be followed by a zero byte.
        if (strncasecmp(reinterpret_cast<const char*>(name.data()), ".rsrc", 8) == 0)
            return TResourceWalker(file, file.U32At(at + 20), file.U32At(at + 12));
    }
    Fail("Resources of the PE file not found");
}
}

TPeIconsResult ReadPeIcons(std::span<const std::uint8_t> bytes, TQVIconList& list)
{
    TByteReader file(bytes, "Not a Win32 executable file");
    TResourceWalker walker = ResourceWalker(file);
    TPeIconsResult result;
    walker.Walk(list, result);
    if (auto names = walker.NamesTable())
        result.NamesTable.assign(names->begin(), names->end());
    return result;
}

int CountPeIconGroups(std::span<const std::uint8_t> bytes)
{
    TByteReader file(bytes, "Not a Win32 executable file");
    return ResourceWalker(file).CountGroups();
}
