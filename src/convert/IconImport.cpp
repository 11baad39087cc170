/*
 * Defaults for importers that override only one of Import and GetImage.
 */
#include "convert/IconImport.h"

bool TIconImport::Import(TQVIconList&, const std::filesystem::path&, int& count)
{
    count = 0;
    return false;
}

bool TIconImport::GetImage(const std::filesystem::path&, int&, TBitmap*) { return false; }
