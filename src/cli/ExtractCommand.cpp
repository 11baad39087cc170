#include "cli/Commands.h"

#include "convert/IconExport_Icon.h"

#include <numeric>

int RunExtract(const std::filesystem::path& folder, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err)
{
    int status = 0;
    TIconExport_Icon exporter;
    for (const std::string& file : files) {
        TQVIconList list;
        if (!ImportIconFile(file, list, err)) {
            status = 1;
            continue;
        }
        std::vector<int> all(std::size_t(list.Count()));
        std::iota(all.begin(), all.end(), 0);
        int count = 0;
        std::string prefix = std::filesystem::path(file).stem().string();
        if (!exporter.Export(list, all, false, 0, 0, folder, prefix, count)) {
            err << "vxicon: " << file << ": " << exporter.LastError << '\n';
            status = 1;
        }
        out << file << ": " << count << " icons\n";
    }
    return status;
}
