// A text through the three index file readers and the sorts; the server list written
// back must read as the same list.
#include "net/WebIndexFiles.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TWebSplFile packages;
    packages.LoadFromText(text);
    for (TSplSort key : {TSplSort::Name, TSplSort::Libraries, TSplSort::Icons, TSplSort::FileSize, TSplSort::Date})
        SortedOrder(packages.Items, key);
    TWebIconWebFile sites;
    sites.LoadFromText(text);
    for (TSiteSort key : {TSiteSort::Name, TSiteSort::Url, TSiteSort::Description, TSiteSort::Grade, TSiteSort::Publisher})
        SortedOrder(sites.Items, key);
    TWebSiteFile servers, again;
    servers.LoadFromText(text);
    again.LoadFromText(servers.Text());
    if (again.Items.size() != servers.Items.size())
        std::abort();
    for (std::size_t i = 0; i < servers.Items.size(); ++i)
        if (again.Items[i].Name != servers.Items[i].Name || again.Items[i].Url != servers.Items[i].Url)
            std::abort();
    return 0;
}
