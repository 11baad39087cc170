/*
 * Names icons from a names table by walking its length-prefixed entries. Entries are skipped until
 * one reads "ICL"; each later entry then names the next icon from firstIcon on. ordinalBytes are
 * skipped after every entry.
 */
#include "library/NamesTable.h"

#include "common/Text.h"

#include <string_view>

void ApplyNamesTable(std::span<const std::uint8_t> table, TQVIconList& list, int firstIcon, std::size_t ordinalBytes)
{
    bool naming = false;
    int next = firstIcon;
    std::size_t position = 0;
    while (position < table.size() && next < list.Count()) {
        std::size_t length = table[position];
        // A zero length ends the table, and so does an entry longer than the bytes left. A
        // position pushed past the end by the ordinal bytes stops the loop.
        if (length == 0 || length > table.size() - position - 1)
            return;
        std::string_view entry(reinterpret_cast<const char*>(table.data() + position + 1), length);
        position += 1 + length + ordinalBytes;
        if (naming)
            list.Items(next++)->SetName(NameFromFileBytes(entry));
        else
            naming = SameTextIgnoringCase(entry, "ICL");
    }
}
