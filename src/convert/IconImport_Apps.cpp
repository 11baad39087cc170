/*
 * Reads CPL and OCX files through the icon library reader, then names every icon it appended after
 * the file's stem.
 */
#include "convert/IconImport_Apps.h"

#include "common/Error.h"
#include "library/QVIcl.h"

TIconImport_Apps::TIconImport_Apps()
{
    Extension = "CPL";
    Extensions = {"OCX"};
    Description = "Application, Library";
    Flags = kDirectImport;
}

bool TIconImport_Apps::Import(TQVIconList& list, const std::filesystem::path& fileName, int& count)
{
    count = 0;
    int first = list.Count();
    return CatchAtEdge(LastError, [&] {
        TQVIcl library;
        bool read = library.LoadFromFile(fileName, list, count);
        // The renaming runs even when the read fails, so icons appended before the failure are
        // named too.
        for (int i = first; i < list.Count(); ++i)
            list.Items(i)->SetName(fileName.stem().string());
        if (!read)
            Fail(library.LastError);
    });
}
