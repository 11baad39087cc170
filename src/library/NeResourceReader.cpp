/*
 * Reads the icons of a 16-bit NE executable. ReadResources checks the MZ and NE signatures and
 * gathers the icon image and icon group records of the resource table. Any failed read there ends
 * in its catch, so the file is reported as not NE. ReadNeIcons maps each image ID to its offset
 * and turns each group into one icon through ReadGroup, which adds the group's images as pages. It
 * shares a page budget and a set of refused pages across all groups, then names the new icons from
 * the resident-name table.
 */
#include "library/NeResourceReader.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "icon/PageBudget.h"
#include "library/NamesTable.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
constexpr std::uint16_t kIconImage = 0x8003, kIconGroup = 0x800E;

struct TNeResource {
    std::uint64_t Offset; // in bytes
    std::uint16_t Id;
};

// The icon image and icon group records of the resource table, in file order.
void ReadResourceTable(const TByteReader& file, std::size_t table, std::vector<TNeResource>& images,
                       std::vector<TNeResource>& groups)
{
    // Every resource offset and length in the table is in units of 1 << shift bytes. Shifts above
    // 24 are rejected so that the shifted 16-bit offset stays within a sane range.
    unsigned shift = file.U16At(table);
    if (shift > 24)
        file.Fail();
    std::size_t at = table + 2;
    // A type of zero ends the list of type blocks; each block has an 8-byte header followed by
    // count records of 12 bytes.
    for (std::uint16_t type = file.U16At(at); type != 0; type = file.U16At(at)) {
        std::size_t count = file.U16At(at + 2);
        at += 8;
        file.BytesAt(at, 12 * count); // the records must all be there
        for (std::size_t i = 0; i < count; ++i, at += 12) {
            // With shift 4, an offset field of 0x0123 gives the byte offset 0x1230; the ID sits 6
            // bytes into the record.
            TNeResource resource{std::uint64_t(file.U16At(at)) << shift, file.U16At(at + 6)};
            if (type == kIconImage)
                images.push_back(resource);
            else if (type == kIconGroup)
                groups.push_back(resource);
        }
    }
}

using TImagesById = std::unordered_map<std::uint16_t, std::uint64_t>; // ID -> offset of the first image

// Pages the icon refused, by image offset and size, so that they are not tried again.
using TRefused = std::unordered_set<std::uint64_t>;

// Runs outside ReadResources' catch, so each read is checked with Has first and a damaged group
// only yields fewer pages; the caller drops an icon left with none.
std::unique_ptr<TQVIcon> ReadGroup(const TByteReader& file, const TNeResource& group, const TImagesById& images,
                                   TPageBudget& budget, TRefused& refused)
{
    auto icon = std::make_unique<TQVIcon>();
    if (!file.Has(group.Offset, 6))
        return icon;
    std::size_t count = file.U16At(group.Offset + 4);
    for (std::size_t i = 0; i < count; ++i) {
        // Each group entry is 14 bytes after a 6-byte group header; the entry's size is at +8 and
        // its image ID at +12.
        std::size_t entry = group.Offset + 6 + 14 * i;
        if (!file.Has(entry, 14))
            break;
        // The table's IDs carry bit 15, which the group entry leaves out, so it is added before
        // the lookup.
        std::uint16_t id = std::uint16_t(file.U16At(entry + 12) + 0x8000);
        std::uint32_t size = file.U32At(entry + 8);
        auto image = images.find(id);
        if (image == images.end() || !file.Has(image->second, size))
            continue;
        // The offset and size are packed into one key, so the same image listed by several groups
        // is refused only once.
        std::uint64_t key = (image->second << 32) ^ size;
        if (!refused.count(key) && budget.Take(size) && !icon->AddImage(file.BytesAt(image->second, size)))
            refused.insert(key); // a page the icon refuses is skipped
    }
    return icon;
}
}

namespace {
struct TNeResources {
    std::vector<TNeResource> Images, Groups;
    std::size_t Names = 0; // the resident-name table, 0 when there is none
};

// The resource table of an NE file; none when the file is not one or the table cannot be read.
std::optional<TNeResources> ReadResources(const TByteReader& file)
{
    TNeResources resources;
    try {
        if (file.U8At(0) != 'M' || file.U8At(1) != 'Z')
            return std::nullopt;
        // Offset 60 of the MZ header holds the position of the new header.
        std::size_t header = file.U32At(60);
        if (file.U8At(header) != 'N' || file.U8At(header + 1) != 'E' || file.U32At(header + 8) != 0)
            return std::nullopt;
        ReadResourceTable(file, header + file.U16At(header + 36), resources.Images, resources.Groups);
        std::uint16_t residentNames = file.U16At(header + 38);
        resources.Names = residentNames ? header + residentNames : 0;
    } catch (const EVexilonError&) {
        return std::nullopt;
    }
    return resources;
}
}

int ReadNeIcons(std::span<const std::uint8_t> bytes, TQVIconList& list)
{
    TByteReader file(bytes, "");
    std::optional<TNeResources> resources = ReadResources(file);
    if (!resources)
        return -1;
    // emplace keeps the first offset of a duplicated ID.
    TImagesById imagesById;
    for (const TNeResource& image : resources->Images)
        imagesById.emplace(image.Id, image.Offset);
    // The count before this call, so the names are applied only to the icons added here and the
    // result is the number appended.
    int first = list.Count();
    TPageBudget budget(bytes.size());
    TRefused refused;
    for (const TNeResource& group : resources->Groups) {
        std::unique_ptr<TQVIcon> icon = ReadGroup(file, group, imagesById, budget, refused);
        if (icon->ImageCount() > 0)
            list.Add(std::move(icon));
    }
    std::size_t names = resources->Names;
    // A names offset past the end of the file is ignored rather than read.
    if (names && names < bytes.size())
        ApplyNamesTable(bytes.subspan(names), list, first, 2);
    return list.Count() - first;
}

int CountNeIconGroups(std::span<const std::uint8_t> bytes)
{
    std::optional<TNeResources> resources = ReadResources(TByteReader(bytes, ""));
    return resources ? int(resources->Groups.size()) : -1;
}
