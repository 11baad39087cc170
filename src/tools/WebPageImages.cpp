/*
 * Decides which picture addresses of a web page are fetched, prepares the cache folder they go to,
 * and stores each fetched picture under a name of its own. WebImageAddresses filters and caps the
 * page's sources. PrepareWebImageFolder runs before a page's pictures are stored, so an earlier
 * page's files take no part in the numbering. KeepWebImage then checks each fetched buffer's first
 * bytes for a picture kind, builds a name from the address through LastPathPart and SafeName,
 * numbers it on a clash and saves it.
 */
#include "tools/WebPageImages.h"

#include "common/Error.h"
#include "common/Text.h"
#include "convert/FileSignatures.h"
#include "platform/ProgramHome.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace {
// Bound on the bytes of a name made by SafeName, checked after each appended character.
constexpr std::size_t kMaxNameBytes = 64;

// Lower-cased text before the first colon, or empty when there is none, so blank and scheme-less
// sources match no fetchable scheme.
std::string Scheme(std::string_view address)
{
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos)
        return {};
    std::string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// The last part of the address's path, percent escapes undone, without its extension.
std::string LastPathPart(std::string_view address)
{
    // A data address carries the picture itself, so it gives no name and SafeName falls back to
    // its default.
    if (Scheme(address) == "data")
        return {};
    address = address.substr(0, address.find_first_of("?#"));
    std::size_t authority = address.find("//");
    if (authority != std::string_view::npos)
        address.remove_prefix(std::min(address.size(), address.find('/', authority + 2)));
    std::string_view part = address.substr(address.rfind('/') == std::string_view::npos ? 0 : address.rfind('/') + 1);
    std::string plain;
    for (std::size_t i = 0; i < part.size(); ++i) {
        // Only a "%" followed by two hex digits is decoded; any other "%" is kept as it stands.
        if (part[i] == '%' && i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
            plain += static_cast<char>(std::stoi(std::string(part.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            plain += part[i];
        }
    }
    // Without a dot, rfind gives npos and the whole part is kept; a name such as ".png" leaves an
    // empty part.
    return plain.substr(0, plain.rfind('.'));
}

// Only letters, digits, "-" and "_": no separator, no dot name, nothing the shell or
// another program could take for more than a name.
std::string SafeName(std::string_view text)
{
    std::string name;
    // Each run of other characters becomes a single "_", and a run at the start adds nothing: "My
    // Logo!" gives "My_Logo_" before the trailing "_" is trimmed.
    for (char c : text) {
        bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        if (plain)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
        if (name.size() >= kMaxNameBytes)
            break;
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "image" : name;
}

std::string PictureExtension(std::span<const std::uint8_t> bytes)
{
    // Only the first kSignatureBytes bytes go to the signature check; a shorter buffer is passed
    // whole.
    std::string_view kind = ExtensionBySignature(bytes.first(std::min(bytes.size(), kSignatureBytes)));
    for (std::string_view picture : {"PNG", "GIF", "JPG", "BMP", "ICO", "TIF"})
        if (kind == picture) {
            std::string extension(kind);
            std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
            return extension;
        }
    return {};
}
}

std::vector<std::string> WebImageAddresses(const std::vector<std::string>& sources, std::string_view pageAddress)
{
    bool localPage = Scheme(pageAddress) == "file";
    std::vector<std::string> addresses;
    std::set<std::string> seen;
    for (const std::string& source : sources) {
        // Repeats are checked on the trimmed text, so addresses that differ only in surrounding
        // blanks count once, while a difference in case makes them distinct.
        std::string address = Trimmed(source), scheme = Scheme(address);
        bool fetchable = scheme == "http" || scheme == "https" || scheme == "data" || (scheme == "file" && localPage);
        if (!fetchable || !seen.insert(address).second)
            continue;
        addresses.push_back(address);
        // The count is checked after adding, so the list stops at exactly kMaxWebImages addresses.
        if (static_cast<int>(addresses.size()) == kMaxWebImages)
            break;
    }
    return addresses;
}

std::filesystem::path PrepareWebImageFolder(const TProgramHome& home)
{
    std::filesystem::path folder = home.CacheFolder() / "WebPage";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        Fail("Cannot make the folder " + folder.string());
    // Only regular files are removed and sub-folders stay; an error while listing or removing ends
    // the clearing without a throw.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file())
            std::filesystem::remove(entry->path(), error);
    return folder;
}

TWebImageFile KeepWebImage(const std::filesystem::path& folder, std::string_view address,
                           std::span<const std::uint8_t> bytes)
{
    std::string extension = PictureExtension(bytes);
    if (extension.empty())
        return {};
    std::string base = SafeName(LastPathPart(address)), name = base;
    std::error_code error;
    // The first free name wins: with "logo.png" taken the next is "logo[2].png", then
    // "logo[3].png".
    for (int number = 2; std::filesystem::exists(folder / (name + "." + extension), error); ++number)
        name = base + "[" + std::to_string(number) + "]";
    std::filesystem::path file = folder / (name + "." + extension);
    SaveFileAtomically(file, bytes);
    return {file, name};
}
