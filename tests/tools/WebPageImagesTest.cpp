/*
 * Tests the helpers that turn a web page's image addresses into picture files, and the history of
 * typed addresses. WebImageAddresses filters and dedupes the raw sources against the page's own
 * address. PrepareWebImageFolder empties the WebPage cache folder before KeepWebImage writes each
 * picture into it under a plain, unique name. TAddressHistory keeps the most recent address on top
 * and moves it to and from the ImportWeb settings.
 */
#include "tools/WebPageImages.h"

#include "app/Config.h"
#include "platform/ProgramHome.h"
#include "tools/AddressHistory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(WebPageImages, FetchesOnlyPlainAddressesOnceEach)
{
    // Trimmed http, https, data and upper-case HTTP addresses are kept in first-seen order; the
    // repeat, the empty entry and the other schemes are dropped.
    std::vector<std::string> sources = {" http://a/1.png ", "https://b/2.gif", "http://a/1.png", "", "javascript:alert(1)",
                                        "data:image/png;base64,AAAA", "file:///etc/passwd", "ftp://c/3.png", "HTTP://D/4.png",
                                        "about:blank", "blob:http://a/5"};
    std::vector<std::string> fromWeb = {"http://a/1.png", "https://b/2.gif", "data:image/png;base64,AAAA", "HTTP://D/4.png"};
    EXPECT_EQ(WebImageAddresses(sources, "http://a/page.html"), fromWeb);
    fromWeb.insert(fromWeb.begin() + 3, "file:///etc/passwd");
    EXPECT_EQ(WebImageAddresses(sources, "file:///home/user/page.html"), fromWeb);

    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("http://a/" + std::to_string(i) + ".png");
    // Only the first 200 of the 300 addresses come back, in order, so the last one kept is number
    // 199.
    std::vector<std::string> taken = WebImageAddresses(many, "http://a/");
    ASSERT_EQ(taken.size(), 200u);
    EXPECT_EQ(taken.back(), "http://a/199.png");
}

TEST(WebPageImages, KeepsPicturesInsideTheFolderUnderPlainNames)
{
    TTempDir dir;
    TProgramHome home(dir.Path());
    WriteFileText(home.CacheFolder() / "WebPage" / "old.png", "from the page before");
    WriteFileText(home.CacheFolder() / "index.txt", "not ours");
    // Only the WebPage subfolder is emptied; other files in the cache folder stay.
    std::filesystem::path folder = PrepareWebImageFolder(home);
    EXPECT_EQ(folder, home.CacheFolder() / "WebPage");
    EXPECT_FALSE(std::filesystem::exists(folder / "old.png"));
    EXPECT_TRUE(std::filesystem::exists(home.CacheFolder() / "index.txt"));

    TBytes png = MakePngPage(4, 4), gif = MakeGif(1, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}, {{0, 0, 1, 1, {}, {1}}});
    // Each row gives an address, the bytes fetched and the expected file name (empty when nothing
    // is kept). Names come from the last path segment once escapes are decoded, with query and
    // fragment dropped. Each run of other characters becomes one underscore, and trailing
    // underscores go. ".." and empty names fall back to "image". A repeated name gets [2], [3] and
    // so on. The extension comes from the bytes, not the address.
    const std::tuple<const char*, TBytes, const char*> cases[] = {
        {"http://a/logo.png?size=2#x", png, "logo.png"},
        {"http://a/other/logo.PNG", png, "logo[2].png"},
        {"http://a/anim.png", gif, "anim.gif"}, // the bytes name the kind
        {"http://a/../../../../etc/cron.d/evil.png", png, "evil.png"},
        {"http://a/%2e%2e%2f%2e%2e%2fescape.png", png, "escape.png"},
        {"http://a/%2F..%2Fx%00y.gif", gif, "x_y.gif"},
        {"http://a/..", png, "image.png"},
        {"http://a/", png, "image[2].png"},
        {"data:image/png;base64,iVBOR/../x", png, "image[3].png"},
        {"http://a/f\xC3\xBCr sp\xC3\xA4ter;$(rm -rf).png", png, "f_r_sp_ter_rm_-rf.png"},
        {"http://a/page.html", {'<', 'h', 't', 'm', 'l', '>'}, ""},
        {"http://a/empty.png", {}, ""},
    };
    for (const auto& [address, bytes, name] : cases) {
        TWebImageFile kept = KeepWebImage(folder, address, bytes);
        if (*name == '\0') {
            EXPECT_TRUE(kept.FileName.empty()) << address;
            continue;
        }
        EXPECT_EQ(kept.FileName, folder / name) << address;
        // Name is the file name without its extension.
        EXPECT_EQ(kept.Name, std::filesystem::path(name).stem().string()) << address;
        EXPECT_EQ(ReadFileBytes(kept.FileName), bytes) << address;
    }
    std::string longName(300, 'n');
    // A 300-character stem is cut to 64 characters.
    EXPECT_EQ(KeepWebImage(folder, "http://a/" + longName + ".png", png).Name, std::string(64, 'n'));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    // The count is over the whole temporary folder, so a picture written outside WebPage would
    // raise it.
    EXPECT_EQ(files, 12); // eleven pictures and the file that was there
}

TEST(AddressHistory, MovesARevisitedAddressToTheTopAndKeepsTheBoxOrder)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    TAddressHistory history;
    // Trace: b, then a above b, then c above a, then the revisited b moves to the top, giving b,
    // c, a.
    for (const char* address : {"http://b/", "http://a/", "http://c/", "http://b/"})
        history.Put(address);
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"http://b/", "http://c/", "http://a/"}));
    history.Save(config);
    EXPECT_EQ(config.GetInteger("ImportWeb", "HistURLCount"), 3);
    EXPECT_EQ(config.GetString("ImportWeb", "HistURL0"), "http://b/");
    EXPECT_EQ(config.GetString("ImportWeb", "HistURL2"), "http://a/");

    // Filled sorted, as the box sorts when it is filled.
    config.SetString("ImportWeb", "HistURL1", "HTTP://B2/");
    TAddressHistory read;
    read.Load(config);
    EXPECT_EQ(read.Entries(), (std::vector<std::string>{"http://a/", "http://b/", "HTTP://B2/"}));

    // More addresses than the settings have keys for: the first ones are kept.
    TAddressHistory many;
    for (int i = 0; i < 100; ++i)
        many.Put("http://" + std::to_string(i) + "/");
    many.Save(config);
    EXPECT_EQ(config.GetInteger("ImportWeb", "HistURLCount"), 81);
    EXPECT_EQ(config.GetString("ImportWeb", "HistURL80"), "http://19/");
    TAddressHistory reread;
    reread.Load(config);
    EXPECT_EQ(reread.Entries().size(), 81u);
}
