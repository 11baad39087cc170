#include "editor/PageSave.h"

#include "common/Error.h"
#include "convert/SaveAsFile.h"

bool SavePageToFile(const TQVIcon& icon, int page, const TIconIO& io, const std::string& extension,
                    const std::filesystem::path& fileName, std::string& error)
{
    return CatchAtEdge(error, [&] {
        TIconExport* exporter = io.FindExporter(extension);
        if (!exporter)
            Fail("");
        TQVIconList list;
        auto single = std::make_unique<TQVIcon>();
        if (!single->AddImage({icon.ImageBits(page), icon.ImageSize(page)}))
            Fail(single->LastError());
        single->SetName(fileName.stem().string());
        list.Add(std::move(single));
        ExportIconToFile(*exporter, list, 0, false, 0, 0, fileName, "Page");
    });
}
