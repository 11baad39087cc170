#pragma once
// Saving one page of an icon to a file of its own, in the format of an export plug-in.
#include "convert/IconIO.h"

#include <filesystem>
#include <string>

struct TPageSaveFormat {
    std::string Filter;    // "Description (*.EXT)|*.ext"
    std::string Extension; // without the dot
};

// By the command's tag: 2 BMP, 3 JPG, 4 PNG, any other ICO.
TPageSaveFormat PageSaveFormat(int tag);

// Writes the page alone, as an icon named after the file, through the exporter of the
// extension into exactly that file, replacing it only once the new one is written.
// False with the exporter's or the system's text on failure, with an empty text when
// no exporter has the extension.
bool SavePageToFile(const TQVIcon& icon, int page, const TIconIO& io, const std::string& extension,
                    const std::filesystem::path& fileName, std::string& error);
