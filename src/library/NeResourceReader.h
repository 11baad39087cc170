#pragma once
// Icons out of a 16-bit Windows executable (NE format), the older form of icon
// libraries: each icon group resource becomes one icon.
#include "icon/QVIconList.h"

#include <cstdint>
#include <span>

// Appends the icons and names them from the resident-name table. Answers the number
// of icons appended, or -1 when the file is not an NE file or its resource table
// cannot be read (icons appended before that stay). Never throws for a bad file.
int ReadNeIcons(std::span<const std::uint8_t> file, TQVIconList& list);

// The number of icon groups the resource table lists, read from the table alone; -1
// as above.
int CountNeIconGroups(std::span<const std::uint8_t> file);
