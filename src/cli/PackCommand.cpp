#include "cli/Commands.h"

#include "library/QVIcl.h"

int RunPack(const std::filesystem::path& library, const std::vector<std::string>& files, std::ostream& err)
{
    int status = 0;
    TQVIconList list;
    for (const std::string& file : files)
        if (!ImportIconFile(file, list, err))
            status = 1;
    TQVIcl writer;
    if (!writer.SaveToFile(library, list)) {
        err << "vxicon: " << library.string() << ": " << writer.LastError << '\n';
        return 1;
    }
    return status;
}
