#pragma once
// The importer of control panel applets and ActiveX controls (CPL, OCX): read as
// the executables they are, each icon group becomes an icon with all its pages, byte
// for byte; every icon is named after the file.
#include "convert/IconImport.h"

class TIconImport_Apps : public TIconImport {
public:
    TIconImport_Apps();
    bool Import(TQVIconList& list, const std::filesystem::path& fileName, int& count) override;
};
