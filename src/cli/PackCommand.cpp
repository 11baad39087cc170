/*
 * Imports every operand after the first into one icon list and saves it with TQVIcl as the library
 * named by the first operand. A file that fails is reported and left out, but the library is still
 * written and the status is 1.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "library/QVIcl.h"

int RunPack(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {}, {}, 2, "pack needs a library and at least one file", split))
        return kExitUsage;
    const std::filesystem::path library = split.Operands.front();
    int status = kExitDone;
    TQVIconList list;
    for (auto file = split.Operands.begin() + 1; file != split.Operands.end(); ++file)
        if (!ImportIconFile(*file, list, console.Err))
            status = kExitFailed;
    TQVIcl writer;
    if (!writer.SaveToFile(library, list)) {
        console.Err << "vxicon: " << library.string() << ": " << writer.LastError << '\n';
        return kExitFailed;
    }
    return status;
}
