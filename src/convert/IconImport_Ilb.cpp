/*
 * Imports ILB libraries by handing them to the ILB library reader, which fills count and
 * LastError.
 */
#include "convert/IconImport_Ilb.h"

#include "library/QVIlb.h"

TIconImport_Ilb::TIconImport_Ilb()
{
    Extension = "ILB";
    Description = "Pictavo Library";
    Flags = kDirectImport;
}

bool TIconImport_Ilb::Import(TQVIconList& list, const std::filesystem::path& fileName, int& count)
{
    return ImportWithReader<TQVIlb>(list, fileName, count, LastError);
}
