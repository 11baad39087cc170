/*
 * Builds test inputs byte by byte (BMP, PNG, ICO/CUR and GIF images), reads and writes whole
 * files, and provides helpers that point environment variables at temporary folders while they
 * live. MakeBmpPage and MakePngPage produce page bytes that MakeIconFile packs behind an icon
 * directory, and MakeGif encodes each frame through GifImageData. Every multi-byte field goes
 * through Put16 and Put32 in little-endian order. UseTemporaryHome registers a gtest environment
 * whose temporary folder outlives every test. TFileSizeLimit lowers the soft file-size limit and
 * ignores SIGXFSZ so that writes past the limit fail with an error.
 */
#include "TestSupport.h"

#include "icon/QVIconList.h"

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Writes the low 16 bits low byte first: 0x1234 becomes 34 12.
void Put16(TBytes& b, unsigned v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Four bytes little-endian as two halves, the lower half first: 0x12345678 becomes 78 56 34 12.
void Put32(TBytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Bytes of one BMP row, rounded up to a multiple of 4: width 5 at 4 bits is 20 bits, (20 + 31) /
// 32 = 1 word, so 4 bytes; width 16 at 24 bits is (384 + 31) / 32 = 12 words, so 48 bytes.
std::size_t RowBytes(int width, int bits) { return std::size_t((width * bits + 31) / 32 * 4); }

// The LZW data of a GIF image with every index a literal code and a clear code before
// the code width would grow, so that no dictionary is needed.
TBytes GifImageData(int minCodeSize, const std::vector<std::uint8_t>& indexes)
{
    // The clear code is 2^minCodeSize, the end code one above it, and codes start one bit wider
    // than the indexes: minCodeSize 2 gives clear 4, end 5 and width 3.
    int clear = 1 << minCodeSize, width = minCodeSize + 1;
    TBytes codes;
    // Bits produced but not yet written, packed least significant bit first as GIF requires; the
    // lambda ORs each code above them and flushes every full byte.
    std::uint32_t pending = 0;
    int pendingBits = 0;
    auto put = [&](int code) {
        pending |= std::uint32_t(code) << pendingBits;
        for (pendingBits += width; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes.push_back(std::uint8_t(pending));
    };
    // A clear code is sent before each run of clear - 2 literals, so the decoder's next free code
    // stays below 2^width and the width never changes. Callers pass minCodeSize of at least 2, so
    // run is never 0: minCodeSize 2 gives a clear before every two indexes.
    std::size_t run = std::size_t(clear - 2);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // True for i = 0 as well, so the stream always begins with a clear code.
        if (i % run == 0)
            put(clear);
        put(indexes[i]);
    }
    // The end-of-information code; with no indexes it is the only code written.
    put(clear + 1);
    // Flushes the last partial byte; its unused high bits are zero.
    if (pendingBits)
        codes.push_back(std::uint8_t(pending));
    // The image data is the code size byte followed by sub-blocks of at most 255 bytes, each
    // prefixed by its length.
    TBytes out{std::uint8_t(minCodeSize)};
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(std::uint8_t(length));
        out.insert(out.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + length));
    }
    // A zero-length sub-block ends the image data.
    out.push_back(0);
    return out;
}
}

TBytes MakeBmpPage(int width, int height, int bitCount, int seed, int maskedColumn)
{
    TBytes b;
    // A 40-byte info header whose height field is twice the page height, because the page holds
    // the colour image followed by the AND mask.
    Put32(b, 40);
    Put32(b, std::uint32_t(width));
    Put32(b, std::uint32_t(2 * height));
    // One plane and the bit count, then six zero fields: no compression, no image size, no
    // resolutions and no colour counts.
    Put16(b, 1);
    Put16(b, unsigned(bitCount));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    // Only pages of 8 bits or fewer get a palette, with 2^bitCount entries of four bytes whose
    // last byte is zero; entry 3, for example, is 21, 39, 87, 0.
    if (bitCount <= 8)
        for (int i = 0; i < (1 << bitCount); ++i) {
            b.push_back(std::uint8_t(i * 7));
            b.push_back(std::uint8_t(i * 13));
            b.push_back(std::uint8_t(i * 29));
            b.push_back(0);
        }
    std::size_t stride = RowBytes(width, bitCount);
    // BMP stores rows bottom-up, so the first row written is the bottom one (row height - 1).
    for (int row = height - 1; row >= 0; --row) {
        TBytes line(stride, 0);
        for (int x = 0; x < width; ++x) {
            // Only as many low bits of v as the depth holds survive: at 4 bits with seed 0, pixel
            // (3, 7) gives v = 17 and stores 1.
            unsigned v = unsigned(x + 2 * row + seed);
            switch (bitCount) {
            // The leftmost pixel takes the high bit: x = 9 sets bit 6 of byte 1.
            case 1: line[std::size_t(x / 8)] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            // Even x goes into the high nibble and odd x into the low one.
            case 4: line[std::size_t(x / 2)] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: line[std::size_t(x)] = std::uint8_t(v); break;
            // At 16, 24 and 32 bits, byte k of the pixel holds v * (k + 3) + 40 truncated to a
            // byte: v = 10 at 24 bits gives 70, 80, 90. At 32 bits the fourth byte is then
            // replaced by alpha 0 in maskedColumn and 255 elsewhere.
            default:
                for (int k = 0; k < bitCount / 8; ++k)
                    line[std::size_t(x * bitCount / 8 + k)] = std::uint8_t(v * (k + 3) + 40);
                if (bitCount == 32)
                    line[std::size_t(4 * x + 3)] = x == maskedColumn ? 0 : 255;
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    // The AND mask is 1 bit per pixel with its rows padded to 4 bytes and stored bottom-up like
    // the image; every row sets only maskedColumn's bit, and a negative column leaves the mask all
    // zero.
    std::size_t maskStride = RowBytes(width, 1);
    for (int row = height - 1; row >= 0; --row) {
        TBytes line(maskStride, 0);
        if (maskedColumn >= 0)
            line[std::size_t(maskedColumn / 8)] |= std::uint8_t(0x80 >> (maskedColumn % 8));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

TBytes MakePngPage(int width, int height, bool twoColours)
{
    // Four bytes per pixel in row-major order, top row first, as PNG_FORMAT_RGBA expects.
    std::vector<std::uint8_t> rgba(std::size_t(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[std::size_t((y * width + x) * 4)];
            // Squares of 4 x 4 pixels alternate, and (0, 0) gives 0, so the top-left square is
            // black.
            std::uint8_t checker = (x / 4 + y / 4) % 2 ? 255 : 0;
            // Without twoColours, red is x and green is y, each truncated to a byte, with blue
            // fixed at 200.
            p[0] = twoColours ? checker : std::uint8_t(x);
            p[1] = twoColours ? checker : std::uint8_t(y);
            p[2] = twoColours ? checker : 200;
            p[3] = x == 0 ? 0 : 255;
        }
    // libpng's simplified API needs the structure zeroed with its version set before a write.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = std::uint32_t(width);
    image.height = std::uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer, libpng only stores the needed size in size; a row stride of 0 means rows
    // packed at width * 4 bytes. The second call writes into a buffer of that size and reports the
    // size actually used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    TBytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

TBytes MakeIconFile(const std::vector<TBytes>& pages, std::uint16_t type)
{
    TBytes b;
    Put16(b, 0);
    Put16(b, type);
    Put16(b, unsigned(pages.size()));
    // Page data starts after the 6-byte header and one 16-byte entry per page: two pages put the
    // first page at 38.
    std::uint32_t offset = std::uint32_t(6 + 16 * pages.size());
    for (const TBytes& page : pages) {
        // Width, height, colour count and reserved byte are all written as zero.
        for (int k = 0; k < 4; ++k)
            b.push_back(0);
        Put16(b, type == 2 ? 3 : 1); // hot spot x for cursors, planes for icons
        Put16(b, type == 2 ? 5 : 32);
        // Each entry gives its page's size and offset, and the offset advances so the pages follow
        // one another in the order of the entries.
        Put32(b, std::uint32_t(page.size()));
        Put32(b, offset);
        offset += std::uint32_t(page.size());
    }
    for (const TBytes& page : pages)
        b.insert(b.end(), page.begin(), page.end());
    return b;
}

TBytes MakeGif(int width, int height, const std::vector<TRgba>& global, const std::vector<TGifFrame>& frames)
{
    // GIF stores a colour table of 2^(n + 1) entries as n, so this needs a power of two of at
    // least 2 entries: 8 entries give 2.
    auto sizeField = [](std::size_t entries) { return std::uint8_t(std::countr_zero(entries) - 1); };
    auto putColours = [](TBytes& b, const std::vector<TRgba>& colours) {
        for (TRgba c : colours)
            b.insert(b.end(), {c.R, c.G, c.B});
    };
    TBytes b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, unsigned(width));
    Put16(b, unsigned(height));
    // 0xF0 sets the global table flag and the colour resolution; background index and aspect ratio
    // are 0.
    b.insert(b.end(), {std::uint8_t(0xF0 | sizeField(global.size())), 0, 0});
    putColours(b, global);
    for (const TGifFrame& frame : frames) {
        // The transparency flag (bit 0 of the fourth byte) is clear, so index 0 draws as an
        // ordinary colour.
        b.insert(b.end(), {0x21, 0xF9, 4, 1 << 2, 10, 0, 0, 0}); // do not dispose, 0.1 s
        // The image descriptor: separator, position and size of the frame on the screen.
        b.push_back(0x2C);
        for (int value : {frame.left, frame.top, frame.width, frame.height})
            Put16(b, unsigned(value));
        // A frame with no palette of its own writes packed byte 0 (no local table, not
        // interlaced), writes no colours, and codes its indexes against the global table's size.
        const std::vector<TRgba>& colours = frame.palette.empty() ? global : frame.palette;
        b.push_back(frame.palette.empty() ? 0 : std::uint8_t(0x80 | sizeField(colours.size())));
        putColours(b, frame.palette);
        // The code size is log2 of the table in use, but at least 2: 2 colours give 2, 16 colours
        // give 4.
        TBytes data = GifImageData(std::max(2, std::countr_zero(colours.size())), frame.indexes);
        b.insert(b.end(), data.begin(), data.end());
    }
    // The GIF trailer ends the file.
    b.push_back(0x3B);
    return b;
}

std::vector<std::string> IconNames(const TQVIconList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Items(i)->Name());
    return names;
}

// All pages in one flat list, icons in list order and each icon's pages in page order; each is
// copied ImageSize bytes from ImageBits.
std::vector<TBytes> PagesOf(const TQVIconList& list)
{
    std::vector<TBytes> pages;
    for (int i = 0; i < list.Count(); ++i)
        for (int page = 0; page < list.Items(i)->ImageCount(); ++page)
            pages.emplace_back(list.Items(i)->ImageBits(page),
                               list.Items(i)->ImageBits(page) + list.Items(i)->ImageSize(page));
    return pages;
}

// A file that cannot be opened gives an empty vector.
TBytes ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// VEXILON_CORPUS_DIR is fixed at build time; an empty path when it is not a folder lets tests
// skip.
std::filesystem::path CorpusDir()
{
    std::filesystem::path dir(VEXILON_CORPUS_DIR);
    return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

TTempDir::TTempDir()
{
    // mkdtemp replaces the XXXXXX in place and creates the folder, so the path is unique; the
    // constructor throws when it fails.
    std::string pattern = (std::filesystem::temp_directory_path() / "vexilon-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TTempDir::~TTempDir()
{
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TScopedTmpDir::TScopedTmpDir()
{
    const char* old = std::getenv("TMPDIR");
    // wasSet_ tells an unset TMPDIR from an empty one, so the destructor can unset it rather than
    // set it empty.
    wasSet_ = old != nullptr;
    saved_ = old ? old : "";
    // dir is a member and is built before this body, so its folder already exists.
    setenv("TMPDIR", dir.Path().c_str(), 1);
}

TScopedTmpDir::~TScopedTmpDir()
{
    if (wasSet_)
        setenv("TMPDIR", saved_.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::vector<std::string> TScopedTmpDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    // Sorted so that tests do not depend on the folder's iteration order.
    std::sort(names.begin(), names.end());
    return names;
}

TXdgHomes::TXdgHomes()
{
    for (auto [variable, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"}}) {
        const char* old = std::getenv(variable);
        saved_.emplace_back(variable, old ? old : "");
        // Only the variables are set here; the data and config folders are created by whoever
        // needs them, as TUserDirs does.
        setenv(variable, (dir / folder).c_str(), 1);
    }
}

TXdgHomes::~TXdgHomes()
{
    for (const auto& [variable, value] : saved_)
        setenv(variable, value.c_str(), 1);
}

// homes is declared before desktop and documents, so it is built first and homes.dir exists when
// they are initialized.
TUserDirs::TUserDirs() : desktop(homes.dir / "Arbeitsfläche"), documents(homes.dir / "Dokumente")
{
    std::filesystem::create_directories(homes.dir / "config");
    std::filesystem::create_directories(desktop);
    std::filesystem::create_directories(documents);
    // The lines take the XDG user-dirs form, holding absolute paths.
    std::ofstream(homes.dir / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << desktop.string() << "\"\n"
                                                       << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
}

TPathFirst::TPathFirst(const std::filesystem::path& folder) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "")
{
    // Putting folder first separates it from the rest with ':' so the shell looks there before
    // anywhere else.
    setenv("PATH", (folder.string() + ":" + saved_).c_str(), 1);
}

TPathFirst::~TPathFirst() { setenv("PATH", saved_.c_str(), 1); }

namespace {
// A gtest environment, so the folder lives exactly as long as the test program.
class TTemporaryHome : public testing::Environment {
public:
    // home_ is built before this body, and each variable points at a folder created inside it.
    TTemporaryHome()
    {
        const std::pair<const char*, const char*> folders[] = {
            {"VEXILON_HOME", "program"},         {"HOME", "home"},
            {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_CONFIG_HOME", "home/.config"},
            {"XDG_CACHE_HOME", "home/.cache"},   {"XDG_STATE_HOME", "home/.local/state"},
            {"XDG_RUNTIME_DIR", "runtime"},      {"XDG_DATA_DIRS", "system/share"},
            {"XDG_CONFIG_DIRS", "system/xdg"}};
        for (auto [variable, folder] : folders) {
            std::filesystem::path path = home_ / folder;
            std::filesystem::create_directories(path);
            setenv(variable, path.c_str(), 1);
        }
        chmod((home_ / "runtime").c_str(), 0700); // the only mode a runtime folder may have
    }

private:
    // Owned by the environment, which gtest deletes when the program ends, removing the folder.
    TTempDir home_;
};
}

// gtest takes ownership of the environment, and its constructor runs right here, so every variable
// is set before anything later in main reads them.
void UseTemporaryHome() { testing::AddGlobalTestEnvironment(new TTemporaryHome); }

TFileSizeLimit::TFileSizeLimit(std::uint64_t bytes)
{
    rlimit limit{};
    // Only the soft limit changes; the hard limit read here is written back untouched.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("getrlimit failed");
    oldLimit_ = limit.rlim_cur;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process; the old handler is kept for the destructor.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
}

TFileSizeLimit::~TFileSizeLimit()
{
    // Restores the saved soft limit first, then the SIGXFSZ handler.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = oldLimit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

std::string ReadFileText(const std::filesystem::path& path)
{
    TBytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    // Creates missing parent folders before writing.
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, TBytes(text.begin(), text.end()));
}

std::string ShellOutput(const std::string& commandLine)
{
    std::string output;
    // The command line is run by /bin/sh; output is read to end of file, the exit status is
    // ignored, and a popen failure gives an empty string.
    if (FILE* pipe = popen(commandLine.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t read = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, read);
        pclose(pipe);
    }
    return output;
}

// command -v prints where a program is found and nothing otherwise; the quotes keep a name with
// spaces whole.
bool HasProgram(const std::string& name) { return !ShellOutput("command -v '" + name + "'").empty(); }
