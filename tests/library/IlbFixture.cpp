/*
 * Builds an ILB file image in memory for library tests. It writes a 42-byte header, the five
 * header texts filled with T, an extra block for version 2, and then each record as a page count,
 * the sized pages and a length-prefixed name.
 */
#include "library/IlbFixture.h"

#include <algorithm>

TBytes MakeIlb(unsigned version, const std::vector<TIlbRecord>& records, std::array<unsigned, 5> textLengths,
               const char* signature)
{
    // Header layout: the 24-character signature at 0, the version byte at 26, the text lengths in
    // the low bytes of the words at 30 to 38, and the record count at 40.
    TBytes file(42, 0);
    std::copy_n(signature, 24, file.begin());
    file[26] = std::uint8_t(version);
    for (std::size_t i = 0; i < 5; ++i)
        file[30 + 2 * i] = std::uint8_t(textLengths[i]);
    file[40] = std::uint8_t(records.size());
    for (unsigned length : textLengths)
        file.insert(file.end(), length, 'T');
    if (version == 2)
        file.insert(file.end(), {1, 3, 'x', 'y', 'z'});
    for (const TIlbRecord& record : records) {
        // A zero count writes the real number of pages; a nonzero one lets a test claim more or
        // fewer pages than follow.
        unsigned count = record.count ? record.count : unsigned(record.pages.size());
        file.insert(file.end(), {std::uint8_t(count), std::uint8_t(count >> 8)});
        for (const TBytes& page : record.pages) {
            std::uint32_t size = std::uint32_t(page.size());
            // Each page size takes four little-endian bytes, the top one written as zero.
            file.insert(file.end(), {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16), 0});
            file.insert(file.end(), page.begin(), page.end());
        }
        file.insert(file.end(), {std::uint8_t(record.name.size()), 0});
        file.insert(file.end(), record.name.begin(), record.name.end());
    }
    return file;
}
