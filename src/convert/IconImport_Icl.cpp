/*
 * Imports ICL, DLL and EXE files by handing them to the icon library reader, which sets count and
 * LastError.
 */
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
    return ImportWithReader<TQVIcl>(list, fileName, count, LastError);
}
