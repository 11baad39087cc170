#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "icon/QVIconList.h"

int RunList(const std::vector<std::string>& arguments, const TConsole& console)
{
    std::vector<std::string> files;
    if (!ReadFileArguments(arguments, console, files))
        return kExitUsage;
    std::ostream &out = console.Out, &err = console.Err;
    int status = kExitDone;
    for (const std::string& file : files) {
        TQVIconList list;
        if (!ImportIconFile(file, list, err))
            status = kExitFailed;
        for (int i = 0; i < list.Count(); ++i)
            WriteIconLine(out, file, i, *list.Items(i));
    }
    return status;
}

void WriteIconLine(std::ostream& out, const std::string& file, int index, const TQVIcon& icon)
{
    out << file << '\t' << index << '\t' << icon.Name() << '\t';
    const char* separator = "";
    for (const TIconPage& page : icon.Resource().Pages) {
        out << separator << page.Width << 'x' << page.Height << 'x' << page.BitCount;
        separator = " ";
    }
    out << '\n';
}
