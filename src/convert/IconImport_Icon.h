#pragma once
// The importer of ICO and CUR files: every entry's image becomes a page of one icon
// named after the file. Hot spots and the entries' own size fields are not used.
#include "convert/IconImport.h"

#include <cstdint>
#include <span>

class TIconImport_Icon : public TIconImport {
public:
    TIconImport_Icon();
    bool Import(TQVIconList& list, const std::filesystem::path& fileName, int& count) override;

    // Adds the pages of an icon file held in memory to the icon; a page the icon
    // refuses is skipped. Throws EVexilonError "This file is not icon file." for a
    // bad header, a directory without entries or an entry whose bytes are not there.
    static void ReadPages(std::span<const std::uint8_t> file, TQVIcon& icon);
};
