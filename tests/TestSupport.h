#pragma once
// Fixtures made in the test: page images, icon files and temporary folders, built
// byte by byte so that they do not depend on the code under test.
#include "icon/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

class TQVIconList;

// The names of the list's icons, in order.
std::vector<std::string> IconNames(const TQVIconList& list);

// A BMP page image of width x height at bitCount bits. Pixel (x, y), counted from
// the top-left, holds palette index or colour value (x + 2y + seed); the AND mask
// marks the pixels of maskedColumn (none when negative).
TBytes MakeBmpPage(int width, int height, int bitCount, int seed = 0, int maskedColumn = -1);

// A PNG page of width x height, RGBA, alpha 0 in the left column. The other pixels
// make a gradient, or with twoColours a black and white checker of 4 x 4 squares
// starting black at the top-left.
TBytes MakePngPage(int width, int height, bool twoColours = false);

// An ICO (type 1) or CUR (type 2) file holding the pages in order.
TBytes MakeIconFile(const std::vector<TBytes>& pages, std::uint16_t type = 1);

struct TGifFrame {
    int left, top, width, height;
    std::vector<TRgba> palette; // a power of two entries; empty: the global colours
    std::vector<std::uint8_t> indexes; // one per pixel, top row first
};

// A GIF89a animation on a width x height screen (global colours: a power of two
// entries) whose frames stay in place, each drawn over the ones before.
TBytes MakeGif(int width, int height, const std::vector<TRgba>& global, const std::vector<TGifFrame>& frames);

TBytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const TBytes& bytes);

// The real-world sample files shared beside the project; empty when absent.
std::filesystem::path CorpusDir();

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
