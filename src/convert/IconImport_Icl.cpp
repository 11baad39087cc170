#include "convert/IconImport_Icl.h"

#include "library/QVIcl.h"

TIconImport_Icl::TIconImport_Icl()
{
    Extension = "ICL";
    Extensions = {"DLL", "EXE"};
    Description = "Icon Library";
    Flags = kDirectImport;
}

bool TIconImport_Icl::Import(TQVIconList& list, const std::filesystem::path& fileName, int& count)
{
    TQVIcl library;
    bool ok = library.LoadFromFile(fileName, list, count);
    LastError = library.LastError;
    return ok;
}
