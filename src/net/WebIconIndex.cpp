/*
 * Manages the icon download window's lists. The server list is read from the program home or
 * written back to it. A refresh fetches the index archive, and the preview archive when asked,
 * into temporary files through a downloader the caller supplies. It then unpacks them into the
 * emptied cache folder and reparses the three lists from there. Each package download uses the
 * same downloader and its own temporary file, then the caller's importer. Failures raised with
 * Fail inside CatchAtEdge end the step, with their text in LastError.
 */
#include "net/WebIconIndex.h"

#include "common/Error.h"
#include "convert/ISeeBitmap.h"
#include "net/ZipExtract.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Removes the file when it goes out of scope.
struct TTemporaryFile {
    fs::path path;
    ~TTemporaryFile()
    {
        // The error_code overload keeps the destructor from throwing, even while a Fail is already
        // unwinding the stack.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

// A preview name from the index names a file of the cache folder itself, nothing else.
bool IsPlainFileName(const std::string& name)
{
    // Rejects both kinds of separator and the dot names, so a preview name read from the
    // downloaded index cannot point outside the cache folder: "a.bmp" passes, while "../a.bmp" and
    // "sub\\a.bmp" do not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}
}

fs::path FreshTemporaryFile(std::string_view prefix, std::string_view extension)
{
    std::error_code failure;
    fs::path folder = fs::temp_directory_path(failure);
    if (failure)
        Fail("No temporary folder: " + failure.message());
    std::string name = (folder / (std::string(prefix) + "XXXXXX")).string() + std::string(extension);
    // mkstemps replaces the six X before the extension with unique letters and creates the file;
    // its second argument is how many trailing characters to keep, e.g. 4 for ".zip".
    int fd = ::mkstemps(name.data(), static_cast<int>(extension.size()));
    if (fd < 0)
        Fail("Cannot create a temporary file in \"" + folder.string() + "\".");
    ::close(fd);
    // Only the descriptor is closed; the empty file stays, so its name cannot be taken before the
    // downloader writes to it, and TTemporaryFile removes it later.
    return name;
}

std::string ImportSummary(const TImportTotals& totals)
{
    // Icons alone do not count: {0, 0, 5} gives an empty text, while {2, 3, 40} gives "Import
    // successfully. [2 Categories, 3 Libraries, 40 Icons]".
    if (totals.Categories <= 0 && totals.Libraries <= 0)
        return {};
    return "Import successfully. [" + std::to_string(totals.Categories) + " Categories, " +
           std::to_string(totals.Libraries) + " Libraries, " + std::to_string(totals.Icons) + " Icons]";
}

void TWebIconIndex::LoadServers()
{
    Servers.LoadFromFile(home_.ServerListFile());
    // An empty or unreadable list falls back to the built-in servers.
    if (Servers.Items.empty())
        Servers.AddBuiltInServers();
}

bool TWebIconIndex::SaveServers()
{
    if (Servers.SaveToFile(home_.ServerListFile()))
        return true;
    LastError = Servers.LastError;
    return false;
}

bool TWebIconIndex::Refresh(const std::string& baseUrl, bool previews, const TDownload& download)
{
    LastError.clear();
    std::string base = BaseUrlWithSlash(baseUrl);
    // Both downloads come before the cache folder is emptied, so a failed index download leaves
    // the cache and the lists untouched.
    return CatchAtEdge(LastError, [&] {
        TTemporaryFile index{FreshTemporaryFile("SP", ".zip")};
        if (!download(base + "sp2.zip", index.path))
            Fail("");
        TTemporaryFile pictures;
        if (previews) {
            pictures.path = FreshTemporaryFile("SP", ".zip");
            // A failed preview download is not an error; clearing the path skips unpacking and
            // loading previews below.
            if (!download(base + "sp2img.zip", pictures.path))
                pictures.path.clear(); // only no previews
        }
        fs::path cache = home_.CacheFolder();
        EmptyFolder(cache);
        ExtractZip(index.path, cache);
        if (!pictures.path.empty())
            ExtractZip(pictures.path, cache);
        // The server list in memory is replaced by the index's copy; it reaches disk only through
        // SaveServers.
        Servers.LoadFromFile(cache / "site.sp");
        Packages.LoadFromFile(cache / "spl.sp2");
        Sites.LoadFromFile(cache / "iconweb.sp");
        if (!pictures.path.empty())
            LoadPreviews();
    });
}

void TWebIconIndex::LoadPreviews()
{
    for (TWebSplItem& item : Packages.Items) {
        // Items that already hold a preview are kept, and a name with a separator or a dot name is
        // never opened.
        if (item.Preview || !IsPlainFileName(item.PreviewFile))
            continue;
        auto picture = std::make_shared<TISeeBitmap>();
        picture->LoadFromFile(home_.CacheFolder() / item.PreviewFile);
        // A picture is kept only if it loaded without error text and has a width; otherwise
        // Preview stays empty.
        if (picture->ErrorText.empty() && picture->Width() > 0)
            item.Preview = std::move(picture);
    }
}

TImportTotals TWebIconIndex::DownloadAndImport(const std::vector<std::size_t>& positions, const TDownload& download,
                                               const TImportPackage& import)
{
    TImportTotals totals;
    LastError.clear();
    CatchAtEdge(LastError, [&] {
        for (std::size_t position : positions) {
            // A position past the list ends the whole series through CatchAtEdge with LastError
            // set; the totals keep the packages done before it.
            if (position >= Packages.Items.size())
                Fail("No such package.");
            const TWebSplItem& item = Packages.Items[position];
            TTemporaryFile package{FreshTemporaryFile("spl", ".spl")};
            // The downloader has reported its own failure, so the series just stops here with
            // LastError empty.
            if (!download(item.Url, package.path))
                break;
            // An import that did not run leaves the totals unchanged; the package's temporary file
            // is removed at the end of each pass either way, including on break.
            if (import(package.path)) {
                totals.Categories += item.Categories;
                totals.Libraries += item.Libraries;
                totals.Icons += item.Icons;
            }
        }
    });
    return totals;
}

long long TWebIconIndex::LibraryCount() const
{
    long long sum = 0;
    // The int counts are summed in long long so the total has room beyond int.
    for (const TWebSplItem& item : Packages.Items)
        sum += item.Libraries;
    return sum;
}

long long TWebIconIndex::IconCount() const
{
    long long sum = 0;
    for (const TWebSplItem& item : Packages.Items)
        sum += item.Icons;
    return sum;
}
