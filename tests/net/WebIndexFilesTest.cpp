/*
 * Tests parsing of the bar-separated index files. SplitIndexFields splits text into trimmed
 * fields, and IndexNumber reads numeric fields. Three record files build on them: TWebSplFile for
 * packages in ten-field records, TWebIconWebFile for sites in five-field records, and TWebSiteFile
 * for servers in name and URL pairs. Each LoadFromText keeps only the records that pass its checks
 * and deals with repeated URLs in its own way. SortedOrder returns index orders used for sorting,
 * and TWebSiteFile::SaveToFile writes the server list under a comment header.
 */
#include "net/WebIndexFiles.h"

#include "TestSupport.h"
#include "common/ProjectAddresses.h"

#include <gtest/gtest.h>

namespace {
using TFields = std::vector<std::string>;

TEST(WebIndexFiles, FieldsFollowTheRecordSyntax)
{
    // Text before the first single bar is ignored, and that includes doubled bars. Inside the
    // records, a doubled bar is a literal bar. Fields lose their surrounding spaces and control
    // bytes. A lone bar gives one empty field, and text with no single bar gives no fields at all.
    struct TCase {
        std::string text;
        TFields fields;
    } cases[] = {
        {"; comment || with doubled bars\n| a | b\n", {"a", "b"}},
        {"|a||b|c", {"a|b", "c"}},
        {"|a|||b", {"a|", "b"}},
        {"| x\r\n\t|\x01 y \n", {"x", "y"}},
        {"|", {""}},
        {"no separator || at all", {}},
        {"|caf\xE9|", {"caf\xC3\xA9", ""}}, // system code page, not UTF-8
        {std::string("|a \x0F\0b| c", 9), {"a", "c"}}, // a zero byte ends the field before its trim
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SplitIndexFields(c.text), c.fields) << c.text;
}

TEST(WebIndexFiles, NumbersThatAreNotValidCountAsZero)
{
    // Only whole-field integers count, after trimming. Fractions, trailing letters, empty fields
    // and values too large for int all read as 0.
    std::pair<const char*, int> cases[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"x", 0}, {"1.5", 0},
                                           {"12k", 0}, {"", 0},    {"99999999999", 0}};
    for (auto [field, value] : cases)
        EXPECT_EQ(IndexNumber(field), value) << field;
}

TEST(WebIndexFiles, BaseUrlGetsOneSlash)
{
    EXPECT_EQ(BaseUrlWithSlash("http://h/icons") + "sp2.zip", "http://h/icons/sp2.zip");
    EXPECT_EQ(BaseUrlWithSlash("http://h/icons/") + "sp2.zip", "http://h/icons/sp2.zip");
}

// Builds one package record in this order: name, URL, reference, 1 category, libraries, 30 icons,
// file size, number 7, date, preview file. No newline is added, so records join directly.
std::string SplRecord(const std::string& name, const std::string& url, const std::string& libraries = "2",
                      const std::string& size = "2048")
{
    return "|" + name + "|" + url + "|ref|1|" + libraries + "|30|" + size + "|7|2024-01-02|p.png";
}

TEST(WebIndexFiles, PackagesBreakingARuleOrListedTwiceAreSkipped)
{
    TWebSplFile packages;
    // These records are rejected: zero libraries, a non-numeric size, a blank name, a blank URL, a
    // URL that matches Good's once trimmed and case-folded, and the final record that is cut
    // short. The leading 'header' text is ignored.
    ASSERT_TRUE(packages.LoadFromText("header\n" + SplRecord("Good", "http://h/a.spl") +
                                      SplRecord("No libraries", "http://h/b.spl", "0") +
                                      SplRecord("Bad size", "http://h/c.spl", "2", "12k") +
                                      SplRecord(" ", "http://h/d.spl") + SplRecord("No URL", " ") +
                                      SplRecord("Again", " HTTP://H/A.SPL ") + SplRecord("Second", "http://h/e.spl") +
                                      "|partial|record"));
    ASSERT_EQ(packages.Items.size(), 2u);
    const TWebSplItem& first = packages.Items[0];
    EXPECT_EQ(first.Name, "Good");
    EXPECT_EQ(first.Reference, "ref");
    EXPECT_EQ(std::tie(first.Categories, first.Libraries, first.Icons, first.FileSize, first.Number),
              std::make_tuple(1, 2, 30, 2048, 7));
    EXPECT_EQ(first.Date, "2024-01-02");
    EXPECT_EQ(first.PreviewFile, "p.png");
    EXPECT_EQ(packages.Items[1].Name, "Second");
    // A duplicate sets LastError, yet loading as a whole still succeeds.
    EXPECT_EQ(packages.LastError, "This library has already exists");
}

TEST(WebIndexFiles, ASiteListedTwiceCarriesTheSecondRecord)
{
    TWebIconWebFile sites;
    // A repeated URL, compared without case, overwrites the first site's fields in place instead
    // of adding a row. The URL keeps the first record's spelling.
    ASSERT_TRUE(sites.LoadFromText("|One|http://a/|d1|p1|g1|Two|http://b/|d2|p2|g2|Again|HTTP://A/|d3|p3|g3"));
    ASSERT_EQ(sites.Items.size(), 2u);
    const TWebIconWebItem& site = sites.Items[0];
    EXPECT_EQ(std::tie(site.Name, site.Url, site.Description, site.Publisher, site.Grade),
              std::make_tuple("Again", "http://a/", "d3", "p3", "g3"));
}

TEST(WebIndexFiles, AServerListedTwiceIsRenamedAndBarsAreDoubledAgainOnSave)
{
    TTempDir dir;
    TWebSiteFile servers;
    // Here the later duplicate only renames the first server, while its URL stays lowercase. The
    // record with a blank URL is dropped, and B||ar reads as B|ar.
    ASSERT_TRUE(servers.LoadFromText("|Old name|http://a/|B||ar|http://b/| Empty URL | |New name|http://A/"));
    ASSERT_EQ(servers.Items.size(), 2u);
    EXPECT_EQ(servers.Items[0].Name, "New name");
    EXPECT_EQ(servers.Items[1].Name, "B|ar");
    ASSERT_TRUE(servers.SaveToFile(dir / "site.sp"));
    // Each record is saved as "| name | url" with its literal bars doubled again, so reading the
    // file back restores B|ar.
    EXPECT_EQ(ReadFileText(dir / "site.sp"), "; --------------------------------------------------------\n"
                                             "; Pictavo resource website list file (site.sp)\n"
                                             "; --------------------------------------------------------\n"
                                             "; Format: || Name1 || URL1 || Name2 || URL2\n"
                                             ";\n"
                                             "; separator character is: ||\n"
                                             "; Start character must be:  ||\n"
                                             ";\n"
                                             "| New name | http://a/\n"
                                             "| B||ar | http://b/\n");
    TWebSiteFile again;
    ASSERT_TRUE(again.LoadFromFile(dir / "site.sp"));
    ASSERT_EQ(again.Items.size(), 2u);
    EXPECT_EQ(again.Items[1].Name, "B|ar");
}

TEST(WebIndexFiles, FilesWithoutASeparatorOrNameAreRefusedWithTheirTexts)
{
    TTempDir dir;
    WriteFileText(dir / "plain", "nothing here");
    TWebSiteFile servers;
    TWebSplFile packages;
    TWebIconWebFile sites;
    EXPECT_FALSE(servers.LoadFromFile(dir / "plain"));
    EXPECT_EQ(servers.LastError, "Not site.sp file");
    EXPECT_FALSE(packages.LoadFromFile(dir / "plain"));
    EXPECT_EQ(packages.LastError, "Not publish library file");
    EXPECT_FALSE(sites.LoadFromFile(dir / "plain"));
    EXPECT_EQ(sites.LastError, "Not iconweb.sp file");
    // An empty path gets its own message. A missing file also fails and leaves the list empty.
    EXPECT_FALSE(sites.LoadFromFile({}));
    EXPECT_EQ(sites.LastError, "The file name not assigned");
    EXPECT_FALSE(sites.LoadFromFile(dir / "missing"));
    EXPECT_TRUE(sites.Items.empty());
}

// SortedOrder returns indices into Items rather than a sorted copy, so names are looked up through
// each index.
std::vector<std::string> NamesInOrder(const TWebSplFile& file, TSplSort key)
{
    std::vector<std::string> names;
    for (std::size_t at : SortedOrder(file.Items, key))
        names.push_back(file.Items[at].Name);
    return names;
}

TEST(WebIndexFiles, PackagesSortAscendingAndEqualOnesKeepFileOrder)
{
    TWebSplFile packages;
    // Builds a record with a URL made unique from the name and library count, a blank reference
    // and preview, and the given counts and date.
    auto record = [](const char* name, int libraries, int icons, int size, const char* date) {
        return "|" + std::string(name) + "|u" + name + std::to_string(libraries) + "| |1|" + std::to_string(libraries) + "|" +
               std::to_string(icons) + "|" + std::to_string(size) + "|0|" + date + "| ";
    };
    ASSERT_TRUE(packages.LoadFromText(record("beta", 10, 5, 300, "2021") + record("Alpha", 9, 5, 1000, "2020") +
                                      record("gamma", 10, 40, 20, "2019") + record("alpha", 1, 5, 300, "2022")));
    // Name ignores case and keeps file order on ties, so Alpha comes before alpha. FileSize puts
    // beta before alpha because both are 300. Date compares the texts 2019 to 2022.
    std::pair<TSplSort, std::vector<std::string>> cases[] = {
        {TSplSort::Name, {"Alpha", "alpha", "beta", "gamma"}},
        {TSplSort::Libraries, {"alpha", "Alpha", "beta", "gamma"}}, // 10 after 9: numbers, not texts
        {TSplSort::Icons, {"beta", "Alpha", "alpha", "gamma"}},
        {TSplSort::FileSize, {"gamma", "beta", "alpha", "Alpha"}},
        {TSplSort::Date, {"gamma", "Alpha", "beta", "alpha"}},
    };
    for (const auto& [key, names] : cases)
        EXPECT_EQ(NamesInOrder(packages, key), names) << int(key);

    // Enough equal items that an unstable sort would mix them.
    std::string many;
    std::vector<std::string> inFileOrder;
    // 100 records alternate between 1 and 2 libraries and share the same icon count, size and
    // date.
    for (int i = 0; i < 100; ++i) {
        inFileOrder.push_back("p" + std::to_string(i));
        many += record(inFileOrder.back().c_str(), 1 + i % 2, 5, 10, "d");
    }
    ASSERT_TRUE(packages.LoadFromText(many));
    std::vector<std::string> odd, even;
    // Despite the names, 'odd' gathers the even i, which have 1 library and sort first. Within
    // each group, file order must hold.
    for (int i = 0; i < 100; ++i)
        (i % 2 ? even : odd).push_back(inFileOrder[i]);
    odd.insert(odd.end(), even.begin(), even.end());
    EXPECT_EQ(NamesInOrder(packages, TSplSort::Libraries), odd);
    // Every icon count ties, so the order must be exactly the file order.
    EXPECT_EQ(NamesInOrder(packages, TSplSort::Icons), inFileOrder);
}

TEST(WebIndexFiles, SitesSortByEachColumn)
{
    TWebIconWebFile sites;
    // Three five-field sites whose columns are ordered differently, so most keys give distinct
    // orders.
    ASSERT_TRUE(sites.LoadFromText("|b|http://z|desc A|pub B|3|a|http://y|desc C|pub A|1|c|http://x|desc B|pub C|2"));
    // Grade compares the field texts 1, 2 and 3, which gives a, c, b.
    std::pair<TSiteSort, std::vector<std::string>> cases[] = {
        {TSiteSort::Name, {"a", "b", "c"}},          {TSiteSort::Url, {"c", "a", "b"}},
        {TSiteSort::Description, {"b", "c", "a"}},   {TSiteSort::Grade, {"a", "c", "b"}},
        {TSiteSort::Publisher, {"a", "b", "c"}},
    };
    for (const auto& [key, names] : cases) {
        std::vector<std::string> sorted;
        for (std::size_t at : SortedOrder(sites.Items, key))
            sorted.push_back(sites.Items[at].Name);
        EXPECT_EQ(sorted, names) << int(key);
    }
}
}
