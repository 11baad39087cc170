#pragma once
// The importer of icon libraries and executables (ICL, DLL, EXE), in PE or NE form.
#include "convert/IconImport.h"

class TIconImport_Icl : public TIconImport {
public:
    TIconImport_Icl();
    bool Import(TQVIconList& list, const std::filesystem::path& fileName, int& count) override;
};
