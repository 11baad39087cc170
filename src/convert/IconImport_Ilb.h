#pragma once
// The importer of ILB libraries.
#include "convert/IconImport.h"

class TIconImport_Ilb : public TIconImport {
public:
    TIconImport_Ilb();
    bool Import(TQVIconList& list, const std::filesystem::path& fileName, int& count) override;
};
