#pragma once
// TWebIconIndex: what the icon download window does to its lists and files, apart from
// the window: the server list read and written back, the refresh of the catalogue from
// an index server into the cache folder, and the download and import of packages.
#include "net/WebIndexFiles.h"
#include "platform/ProgramHome.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Fetches the URL into the file; false when it failed (the downloader has said why).
using TDownload = std::function<bool(const std::string& url, const std::filesystem::path& file)>;
// Imports a downloaded package; true when an import ran.
using TImportPackage = std::function<bool(const std::filesystem::path& file)>;

// A new empty file in the system's temporary folder named prefix, some letters and the
// extension. Throws EVexilonError when none can be made.
std::filesystem::path FreshTemporaryFile(std::string_view prefix, std::string_view extension);

struct TImportTotals {
    long long Categories = 0, Libraries = 0, Icons = 0;
};
// "Import successfully. [...]" when anything was imported, else empty.
std::string ImportSummary(const TImportTotals& totals);

class TWebIconIndex {
public:
    explicit TWebIconIndex(TProgramHome home) : home_(std::move(home)) {}

    TWebSiteFile Servers;
    TWebSplFile Packages;
    TWebIconWebFile Sites;
    std::string LastError;

    // The server list of the program home; the built-in servers when it gives none.
    void LoadServers();
    bool SaveServers();

    // Fetches the index archive (and the preview archive when asked) below the base URL,
    // unpacks them into the emptied cache folder and reads the three lists anew. False
    // when the index could not be fetched (LastError empty: the downloader has said why)
    // or not unpacked (LastError says why); the lists then stay as they were.
    bool Refresh(const std::string& baseUrl, bool previews, const TDownload& download);

    // Downloads and imports the packages at the positions, in order; the first failed
    // download ends the series. Totals count the packages whose import ran.
    TImportTotals DownloadAndImport(const std::vector<std::size_t>& positions, const TDownload& download,
                                    const TImportPackage& import);

    // Sums over all packages, for the page's title.
    long long LibraryCount() const;
    long long IconCount() const;

private:
    void LoadPreviews();

    TProgramHome home_;
};
