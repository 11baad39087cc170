/*
 * Exports each selected icon to its own ICO file in folder, named by MakeExportFileName with text
 * as the prefix and the 1-based position as the number.
 */
#include "convert/IconExport_Icon.h"

#include "common/Error.h"

TIconExport_Icon::TIconExport_Icon()
{
    Extension = "ICO";
    Description = "Icon";
}

bool TIconExport_Icon::Export(const TQVIconList& list, std::span<const int> selection, bool oneSize, int width,
                              int height, const std::filesystem::path& folder, const std::string& text, int& count)
{
    count = 0;
    StepsDone = 0;
    StepsTotal = int(selection.size());
    // The first failure leaves the loop through Fail and ends in LastError via CatchAtEdge. count
    // and StepsDone then hold the icons written before it.
    return CatchAtEdge(LastError, [&] {
        for (std::size_t position = 0; position < selection.size(); ++position) {
            TQVIcon& icon = *list.Items(selection[position]);
            auto path = MakeExportFileName(icon, folder, text, -1, int(position) + 1, "ico");
            if (!icon.SaveToIconFile(path, oneSize, width, height))
                Fail(icon.LastError());
            ++count;
            ++StepsDone;
        }
    });
}
