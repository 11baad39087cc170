#include "cli/Commands.h"

#include "convert/IconImport_Icl.h"
#include "convert/IconImport_Icon.h"
#include "convert/IconImport_Ilb.h"

#include <algorithm>
#include <cctype>
#include <memory>

bool ImportIconFile(const std::string& file, TQVIconList& list, std::ostream& err)
{
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    std::unique_ptr<TIconImport> importer;
    if (extension == ".ICO" || extension == ".CUR")
        importer = std::make_unique<TIconImport_Icon>();
    else if (extension == ".ILB")
        importer = std::make_unique<TIconImport_Ilb>();
    else
        importer = std::make_unique<TIconImport_Icl>();
    int count = 0;
    if (importer->Import(list, file, count))
        return true;
    err << "vxicon: " << file << ": " << importer->LastError << '\n';
    return false;
}
