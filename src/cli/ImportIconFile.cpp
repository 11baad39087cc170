/*
 * Imports one icon file into a list through one shared TIconIO, reporting a failure as "vxicon:
 * FILE: reason".
 */
#include "cli/Commands.h"

#include "convert/IconIO.h"
#include "platform/ProgramHome.h"

TIconIO& CommandLineIconIO()
{
    // Made and initialised from the settings file once, on first use; later calls reuse the same
    // object.
    static TIconIO io = [] {
        TIconIO created;
        created.Initialize(TProgramHome().SettingsFile());
        return created;
    }();
    return io;
}

bool ImportIconFile(const std::string& file, TQVIconList& list, std::ostream& err)
{
    TIconIO& io = CommandLineIconIO();
    int count = 0;
    if (io.ImportFile(list, file, count))
        return true;
    err << "vxicon: " << file << ": " << io.LastError << '\n';
    return false;
}
