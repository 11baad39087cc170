/*
 * Exports the selection as one icon library. Each selected icon is copied, in selection order,
 * into a temporary list, which TQVIcl writes to the file named by text.
 */
#include "convert/IconExport_Icl.h"

#include "library/QVIcl.h"

#include <memory>

TIconExport_Icl::TIconExport_Icl()
{
    Extension = "ICL";
    Description = "Icon Library";
}

bool TIconExport_Icl::Export(const TQVIconList& list, std::span<const int> selection, bool, int, int,
                             const std::filesystem::path&, const std::string& text, int& count)
{
    TQVIconList copies;
    for (int index : selection) {
        auto copy = std::make_unique<TQVIcon>();
        copy->Assign(*list.Items(index));
        copies.Add(std::move(copy));
    }
    count = copies.Count();
    // With no target file name, the count is reported and nothing is written, and the export still
    // succeeds.
    if (text.empty())
        return true;
    TQVIcl library;
    if (library.SaveToFile(text, copies))
        return true;
    LastError = library.LastError;
    return false;
}
