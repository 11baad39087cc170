#pragma once
// The importer of control panel applets and ActiveX controls (CPL, OCX): each icon
// group becomes an icon of two 4-bit pages, 16 x 16 then 32 x 32, as the shell's
// small and large icons would give them; every icon is named after the file.
#include "convert/IconImport.h"

class TIconImport_Apps : public TIconImport {
public:
    TIconImport_Apps();
    bool Import(TQVIconList& list, const std::filesystem::path& fileName, int& count) override;
};
