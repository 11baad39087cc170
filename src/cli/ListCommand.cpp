#include "cli/Commands.h"

#include "icon/QVIconList.h"

int RunList(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    int status = 0;
    for (const std::string& file : files) {
        TQVIconList list;
        if (!ImportIconFile(file, list, err))
            status = 1;
        for (int i = 0; i < list.Count(); ++i) {
            const TQVIcon& icon = *list.Items(i);
            out << file << '\t' << i << '\t' << icon.Name() << '\t';
            const char* separator = "";
            for (const TIconPage& page : icon.Resource().Pages) {
                out << separator << page.Width << 'x' << page.Height << 'x' << page.BitCount;
                separator = " ";
            }
            out << '\n';
        }
    }
    return status;
}
