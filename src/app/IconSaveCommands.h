#pragma once
// Save as ICO, BMP, JPG and PNG: the selected icons of a grid written through the
// exporter of the format, one icon under the file name the user chose, several into
// a folder, each file named after its icon.
#include "convert/IconIO.h"
#include "convert/SaveAsFile.h"

#include <filesystem>
#include <span>
#include <string>

class TIconSaveCommands {
public:
    explicit TIconSaveCommands(TIconIO& io) : io_(io) {}

    std::string LastError;

    // Writes the icon at index to exactly fileName: the whole icon for ICO, its
    // largest page at its own size for a picture format. The icon's name and
    // modified state are the same afterwards, also after a failure; an existing file
    // is replaced only by a complete one. Without an exporter for the format nothing
    // is written and the answer is true.
    bool SaveIcon(TQVIconList& list, int index, const std::filesystem::path& fileName, int tag,
                  const std::string& prefix);
    // Writes the selected icons into folder, each file named after its icon (prefix
    // and number when the name gives no file name); picture formats get one file per page.
    bool SaveIcons(const TQVIconList& list, std::span<const int> selection, const std::filesystem::path& folder,
                   int tag, const std::string& prefix);

private:
    TIconIO& io_;
};
