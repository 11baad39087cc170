#pragma once
#include "icon/QVIconList.h"

#include <cstdint>
#include <span>

// Names icons from a names table: entries of a length byte and that many characters,
// ended by a zero length. Entries up to and including the first "ICL" (any letter
// case) name nothing; the k-th entry after it names icon firstIcon + k of the list.
// Stops at the end of the table or the list, or at an entry cut short. Each entry of
// a 16-bit file's resident-name table is followed by its 2-byte ordinal: ordinalBytes
// is then 2, else 0.
void ApplyNamesTable(std::span<const std::uint8_t> table, TQVIconList& list, int firstIcon,
                     std::size_t ordinalBytes = 0);
