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
    return CatchAtEdge(LastError, [&] {
        // Named first, in order, as one file after the other would be; then written on
        // every core.
        std::vector<std::filesystem::path> paths;
        std::set<std::filesystem::path> reserved;
        for (std::size_t position = 0; position < selection.size(); ++position) {
            const TQVIcon& icon = *list.Items(selection[position]);
            paths.push_back(MakeExportFileName(icon, folder, text, -1, int(position) + 1, "ico", &reserved));
            reserved.insert(paths.back());
        }
        std::size_t failed = WriteExportFiles(paths, [&](std::size_t i) {
            TQVIcon& icon = *list.Items(selection[i]);
            if (!icon.SaveToIconFile(paths[i], oneSize, width, height))
                Fail(icon.LastError());
            StepsDone.fetch_add(1, std::memory_order_relaxed);
        }, LastError);
        count = int(failed);
        if (failed != paths.size())
            Fail(LastError);
    });
}
