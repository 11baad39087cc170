// The ICL layout: DOS and PE headers (352 bytes), then one ".rsrc" section holding
// the pages as icon images (type 3), one icon group (type 14) per icon and the
// names table (type 301).
#include "library/QVIcl.h"

#include "common/ByteWriter.h"
#include "common/Error.h"
#include "common/Text.h"

#include <limits>
#include <string>

namespace {
// 64 bytes of DOS header, 4 of signature, 20 of file header, 224 of optional header and 40 for the
// one section header. The section starts right after them.
constexpr std::uint32_t kHeaders = 352;

// Writes exactly kHeaders bytes. The 224 given as the optional header's size must match what
// follows it: 96 bytes of fields and 16 directory entries of 8 bytes. size is the section's used
// bytes, and aligned is that size rounded up to 16.
void WriteHeaders(TByteWriter& out, std::uint32_t day, std::uint32_t size, std::uint32_t aligned)
{
    out.U16(0x5A4D);
    out.Zeros(58);
    out.U32(64);
    out.U32(0x00004550);
    out.U16(0x014C);
    out.U16(1);
    out.U32(day);
    out.Zeros(8);
    out.U16(224);
    out.U16(0x010F);
    out.U16(0x010B);
    out.U8(6);
    out.U8(0);
    out.U32(0);
    out.U32(aligned);
    out.U32(0);
    out.U32(0);
    out.U32(kHeaders);
    out.U32(kHeaders);
    out.U32(0x00400000);
    out.U32(16);
    out.U32(16);
    out.U16(4);
    out.Zeros(10);
    out.U32(0);
    out.U32(kHeaders + aligned);
    out.U32(kHeaders);
    out.U32(0);
    out.U16(2);
    out.U16(0);
    out.U32(0x100000);
    out.U32(0x1000);
    out.U32(0x100000);
    out.U32(0x1000);
    out.U32(0);
    out.U32(16);
    for (int entry = 0; entry < 16; ++entry) {
        // Only directory entry 2 is filled; it points at the section at kHeaders with its unpadded
        // size.
        out.U32(entry == 2 ? kHeaders : 0);
        out.U32(entry == 2 ? size : 0);
    }
    const std::uint8_t name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    out.Bytes(name);
    out.U32(size);
    out.U32(kHeaders);
    out.U32(aligned);
    out.U32(kHeaders);
    out.Zeros(12);
    out.U32(0x40000040);
}

// Writes a 16-byte directory header with no named entries and idEntries numbered ones. The caller
// writes those 8-byte entries right after it.
void WriteDirectoryHeader(TByteWriter& out, std::uint32_t day, std::size_t idEntries)
{
    out.U32(0);
    out.U32(day);
    out.U32(0);
    out.U16(0);
    out.U16(static_cast<std::uint16_t>(idEntries));
}

// Fields of a group entry that come from the page's header; PNG pages have none.
struct TGroupFields {
    std::uint8_t Colours = 0;
    std::uint16_t Planes = 1;
};

TGroupFields GroupFieldsOf(const TIconPage& page)
{
    if (page.Png)
        return {};
    // Colours is the byte at offset 32 of the page's header, and Planes is the little-endian
    // 16-bit value at offset 12.
    return {page.Bits[32], static_cast<std::uint16_t>(page.Bits[12] | (page.Bits[13] << 8))};
}
}

std::vector<std::uint8_t> BuildIclFile(const TQVIconList& list, std::uint32_t day)
{
    // An icon without pages would be a group that readers drop while its name stays in
    // the names table, handing every later icon its neighbour's name: it is left out.
    std::vector<const TQVIcon*> icons;
    std::vector<std::string> names{"ICL"};
    std::uint64_t pages = 0, pageBytes = 0, namesSize = 1;
    for (int i = 0; i < list.Count(); ++i) {
        const TQVIcon& icon = *list.Items(i);
        if (icon.ImageCount() == 0)
            continue;
        icons.push_back(&icon);
        std::string name = Trimmed(icon.Name());
        // The default number comes from the icon's place in the list, which counts icons without
        // pages. Names are cut to 255 bytes so that their length fits in one byte.
        names.push_back(name.empty() ? "Icon " + std::to_string(i + 1) : name.substr(0, 255));
        pages += std::uint64_t(icon.ImageCount());
        for (int p = 0; p < icon.ImageCount(); ++p)
            pageBytes += icon.ImageSize(p);
        if (icon.ImageCount() > 0xFFFF)
            Fail("An icon has too many images for an icon library.");
    }
    for (const std::string& name : names)
        namesSize += 1 + name.size();
    const std::uint64_t n = icons.size(), p = pages, all = n + p;
    // Pages are numbered 1 ... P in 16-bit group entries.
    if (p > 0xFFFF || n > 0xFFFF)
        Fail("Too many icons or images for an icon library.");
    // Offsets are within the section. The root takes 40 bytes, the page directory 16 + 8p, the
    // group directory 16 + 8n and the names directory 24, so language directories start at 96 +
    // 8·all. Then come all + 1 language directories of 24 bytes and all + 1 data entries of 16.
    // For one icon with two pages: languages 120, data entries 216, data 280.
    const std::uint64_t languages = 96 + 8 * all;
    const std::uint64_t dataEntries = languages + 24 * (all + 1);
    const std::uint64_t data = languages + 40 * (all + 1);
    // Each group is a 6-byte header plus 14 bytes per page. namesSize already counts every length
    // byte and the closing zero.
    const std::uint64_t size = data + namesSize + 14 * p + 6 * n + pageBytes;
    const std::uint64_t aligned = (size + 15) / 16 * 16;
    if (kHeaders + aligned > std::numeric_limits<std::uint32_t>::max())
        Fail("The icon library would be larger than 4 GB.");

    TByteWriter out;
    out.Reserve(std::size_t(kHeaders + aligned));
    WriteHeaders(out, day, std::uint32_t(size), std::uint32_t(aligned));

    // Root, then the type directories of icon images, icon groups and names.
    WriteDirectoryHeader(out, day, 3);
    out.U32(3);
    // The high bit marks an offset to a subdirectory. The language entries below lack it because
    // they point at data entries.
    out.U32(0x80000000u | 40);
    out.U32(14);
    out.U32(0x80000000u | std::uint32_t(56 + 8 * p));
    out.U32(301);
    out.U32(0x80000000u | std::uint32_t(72 + 8 * all));
    auto typeDirectory = [&](std::uint64_t count, std::uint64_t firstLanguage) {
        WriteDirectoryHeader(out, day, std::size_t(count));
        for (std::uint64_t k = 0; k < count; ++k) {
            out.U32(std::uint32_t(k + 1));
            out.U32(0x80000000u | std::uint32_t(languages + 24 * (firstLanguage + k)));
        }
    };
    // Language directories come pages first (0 to p − 1), then groups (from p), then the single
    // names one at all, so each type's entries point into its own run.
    typeDirectory(p, 0);
    typeDirectory(n, p);
    typeDirectory(1, all);
    for (std::uint64_t k = 0; k <= all; ++k) {
        WriteDirectoryHeader(out, day, 1);
        out.U32(0);
        out.U32(std::uint32_t(dataEntries + 16 * k));
    }
    // Data entries in the order pages, groups, names; addresses are section offsets + 352.
    std::uint64_t address = data;
    auto dataEntry = [&](std::uint64_t bytes) {
        out.U32(std::uint32_t(kHeaders + address));
        out.U32(std::uint32_t(bytes));
        out.U32(0);
        out.U32(0);
        address += bytes;
    };
    for (const TQVIcon* icon : icons)
        for (int page = 0; page < icon->ImageCount(); ++page)
            dataEntry(icon->ImageSize(page));
    for (const TQVIcon* icon : icons)
        dataEntry(6 + 14 * std::uint64_t(icon->ImageCount()));
    dataEntry(namesSize);

    for (const TQVIcon* icon : icons)
        for (int page = 0; page < icon->ImageCount(); ++page)
            out.Bytes({icon->ImageBits(page), icon->ImageSize(page)});
    // Page IDs run from 1 to p across all icons, in the same order as the page data was written,
    // so each group entry names the image resource that holds its page.
    std::uint16_t pageNumber = 1;
    for (const TQVIcon* written : icons) {
        const TQVIcon& icon = *written;
        out.U16(0);
        out.U16(1);
        out.U16(static_cast<std::uint16_t>(icon.ImageCount()));
        for (const TIconPage& page : icon.Resource().Pages) {
            TGroupFields fields = GroupFieldsOf(page);
            // A 256-pixel side wraps to 0 in the byte.
            out.U8(static_cast<std::uint8_t>(page.Width));
            out.U8(static_cast<std::uint8_t>(page.Height));
            out.U8(fields.Colours);
            out.U8(0);
            out.U16(fields.Planes);
            out.U16(static_cast<std::uint16_t>(page.BitCount));
            out.U32(page.Size);
            out.U16(pageNumber++);
        }
    }
    for (const std::string& name : names) {
        out.U8(static_cast<std::uint8_t>(name.size()));
        out.Bytes({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    }
    // The zero length that ends the names table, then padding up to the aligned size.
    out.U8(0);
    out.Zeros(std::size_t(aligned - size));
    return out.Take();
}
