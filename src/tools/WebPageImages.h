#pragma once
// The pictures of a web page, fetched by the program into a folder of its cache: which
// addresses are fetched, how many and how large, and the names they are kept under.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TProgramHome;

// Pictures of one page: at most this many, each at most kMaxWebImageBytes, all together
// at most kMaxWebImagesTotalBytes.
constexpr int kMaxWebImages = 200;
constexpr std::int64_t kMaxWebImageBytes = 16 << 20;
constexpr std::int64_t kMaxWebImagesTotalBytes = 128 << 20;

struct TWebImageFile {
    std::filesystem::path FileName;
    std::string Name; // the file name without folder and extension
};

// The addresses worth fetching, in page order: blanks and repeats dropped, only http,
// https and data addresses (and file addresses when the page itself is a local file),
// at most kMaxWebImages.
std::vector<std::string> WebImageAddresses(const std::vector<std::string>& sources, std::string_view pageAddress);

// The folder the pictures of the page go to, emptied of an earlier page's pictures.
// Throws EVexilonError when it cannot be made.
std::filesystem::path PrepareWebImageFolder(const TProgramHome& home);

// Keeps a fetched picture in the folder under a name made of the last part of the
// address's path (letters, digits, "-" and "_" only) and the extension its first bytes
// show, numbered "name[2]" when the name is taken. Bytes that show no picture (PNG, GIF,
// JPG, BMP, ICO, TIF) are not kept: the answer's file name is empty then.
TWebImageFile KeepWebImage(const std::filesystem::path& folder, std::string_view address,
                           std::span<const std::uint8_t> bytes);
