#pragma once
// Saving an icon or a page under a file name the user chose, in one of the four
// Save-as formats, through the format's exporter.
#include "convert/IconExport.h"

#include <filesystem>
#include <string>

// The Save dialog's filter ("Description|*.ext") and default extension of a tag.
struct TSaveAsFormat {
    int Tag; // 1 ICO, 2 BMP, 3 JPG, 4 PNG: the commands' tags
    const char* Filter;
    const char* Extension;
};

// The format of tag 1 to 4; ICO for any other tag.
const TSaveAsFormat& SaveAsFormat(int tag);

// Exports the icon at index into exactly fileName. The exporters name their files
// after the icon (picture files after the page format too), so the one file written
// into a scratch folder is saved over the target as a library is: an existing file
// is replaced only by a complete one. Throws on failure.
void ExportIconToFile(TIconExport& exporter, const TQVIconList& list, int index, bool oneSize, int width, int height,
                      const std::filesystem::path& fileName, const std::string& prefix);
