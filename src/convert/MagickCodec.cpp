// Pictures read and written through ImageMagick. The coder is always named, and a
// coder that cannot read or write is never called: Magick would otherwise guess the
// format from the content, or write PNG in place of a format it cannot write.
#include "convert/ImageCoders.h"

#include "common/Error.h"
#include "icon/ColorReduction.h"
#include "platform/MappedFile.h"

#include <Magick++.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {
void InitialiseMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // A damaged or hostile file must not make Magick allocate without bound.
        MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, 32768);
        MagickCore::SetMagickResourceLimit(MagickCore::HeightResource, 32768);
        MagickCore::SetMagickResourceLimit(MagickCore::AreaResource, 128ull << 20);
        MagickCore::SetMagickResourceLimit(MagickCore::MemoryResource, 1ull << 30);
        MagickCore::SetMagickResourceLimit(MagickCore::DiskResource, 0);
    });
}

bool CoderCan(const std::string& coder, bool write)
{
    try {
        Magick::CoderInfo info(coder);
        return write ? info.isWritable() : info.isReadable();
    } catch (const Magick::Exception&) {
        return false;
    }
}

// The depth a picture had in its file, as far as Magick tells it.
int SourceBitCount(Magick::Image& image)
{
    if (image.classType() == MagickCore::PseudoClass && image.colorMapSize() <= 256) {
        std::size_t colours = image.colorMapSize();
        return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    }
    if (image.type() == MagickCore::BilevelType)
        return 1;
    if (image.type() == MagickCore::GrayscaleType)
        return 8;
    return image.matte() ? 32 : 24;
}

// Indexes of the pixels into a palette of their distinct colours, when they fit.
bool ExactPalette(const std::vector<TRgba>& pixels, std::size_t capacity, TIndexedPixels& out)
{
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    out.Indices.reserve(pixels.size());
    for (TRgba p : pixels) {
        std::uint32_t key = std::uint32_t(p.R) | std::uint32_t(p.G) << 8 | std::uint32_t(p.B) << 16 | std::uint32_t(p.A) << 24;
        auto [it, added] = index.emplace(key, std::uint8_t(out.Palette.size()));
        if (added) {
            if (out.Palette.size() == capacity)
                return false;
            out.Palette.push_back(p);
        }
        out.Indices.push_back(it->second);
    }
    return true;
}

std::vector<TRgba> PixelsOf(Magick::Image& image)
{
    std::vector<TRgba> pixels(image.columns() * image.rows());
    image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::CharPixel, pixels.data());
    return pixels;
}

// A frame drawn over the ones before holds colours of several palettes: it keeps its
// own depth when its colours fit, else takes the least palette depth they fit, else
// 24 bits (32 with transparency).
int ComposedBitCount(const std::vector<TRgba>& pixels, int frameBits, bool matte)
{
    if (frameBits > 8)
        return frameBits;
    TIndexedPixels distinct;
    if (!ExactPalette(pixels, 256, distinct))
        return matte ? 32 : 24;
    std::size_t colours = distinct.Palette.size();
    return std::max(frameBits, colours <= 2 ? 1 : colours <= 16 ? 4 : 8);
}

TLoadedPicture ToPicture(const std::vector<TRgba>& pixels, int width, int height, int bitCount)
{
    TLoadedPicture picture;
    picture.BitCount = bitCount;
    if (bitCount <= 8) {
        TIndexedPixels indexed;
        if (!ExactPalette(pixels, std::size_t(1) << bitCount, indexed))
            indexed = ReduceColours(pixels, width, height, bitCount);
        TBitmap bitmap(width, height, *PixelFormatForBitCount(bitCount));
        for (std::size_t i = 0; i < indexed.Palette.size(); ++i)
            if (indexed.Palette[i].A == 0 && picture.TransparentColor < 0)
                picture.TransparentColor = indexed.Palette[i].R | indexed.Palette[i].G << 8 | indexed.Palette[i].B << 16;
        bitmap.SetIndexedPixels(std::move(indexed.Palette), indexed.Indices);
        picture.Bitmap = std::move(bitmap);
        return picture;
    }
    TBitmap bitmap(width, height, *PixelFormatForBitCount(bitCount));
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, pixels[i++]);
    picture.Bitmap = std::move(bitmap);
    return picture;
}

// Some readers (TGA) leave the rows as stored and only note where the first one goes.
void Upright(Magick::Image& frame)
{
    switch (frame.orientation()) {
    case MagickCore::TopRightOrientation: frame.flop(); break;
    case MagickCore::BottomRightOrientation: frame.rotate(180); break;
    case MagickCore::BottomLeftOrientation: frame.flip(); break;
    default: return;
    }
    frame.orientation(MagickCore::TopLeftOrientation);
}

// The depth from the file's own header, for formats whose depth Magick widens.
int HeaderBitCount(const std::string& coder, const std::vector<std::uint8_t>& head)
{
    if (coder == "TGA" && head.size() > 16 && (head[16] == 15 || head[16] == 16))
        return 16;
    if (coder == "BMP" && head.size() > 29 && head[28] == 16)
        return 16;
    return 0;
}

int ReadImages(std::vector<Magick::Image>& frames, std::vector<TLoadedPicture>& pictures, int headerBits)
{
    if (frames.empty())
        return rcBadImage;
    // The depth of each frame as stored; frames of an animation are then drawn whole.
    std::vector<int> depths;
    for (Magick::Image& frame : frames) {
        Upright(frame);
        int bits = headerBits ? headerBits : SourceBitCount(frame);
        depths.push_back(bits == 24 && frame.matte() ? 32 : bits);
    }
    bool composed = frames.size() > 1;
    if (composed) {
        std::vector<Magick::Image> whole;
        Magick::coalesceImages(&whole, frames.begin(), frames.end());
        frames = std::move(whole);
    }
    for (std::size_t i = 0; i < frames.size() && i < depths.size(); ++i) {
        std::vector<TRgba> pixels = PixelsOf(frames[i]);
        int bits = composed ? ComposedBitCount(pixels, depths[i], frames[i].matte()) : depths[i];
        pictures.push_back(ToPicture(pixels, int(frames[i].columns()), int(frames[i].rows()), bits));
    }
    return rcOk;
}
}

int MagickRead(const std::string& coder, const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    InitialiseMagick();
    if (!CoderCan(coder, false))
        return rcNotSupportType;
    std::vector<std::uint8_t> head;
    try {
        head = ReadFileHead(file, 32); // also refuses what is not a regular file
    } catch (const EVexilonError&) {
        return rcReadWriteFailed;
    }
    try {
        // Warnings on reading (a short last row, an unknown chunk) leave a usable picture.
        std::vector<Magick::Image> frames;
        Magick::ReadOptions options;
        options.quiet(true);
        Magick::readImages(&frames, coder + ":" + file.string(), options);
        return ReadImages(frames, pictures, HeaderBitCount(coder, head));
    } catch (const Magick::Exception&) {
        return rcBadImage;
    } catch (const std::bad_alloc&) {
        return rcNoResource;
    }
}

int MagickReadBlob(const std::string& coder, std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures)
{
    InitialiseMagick();
    if (!CoderCan(coder, false))
        return rcNotSupportType;
    try {
        Magick::Image image;
        image.quiet(true);
        image.magick(coder);
        image.read(Magick::Blob(bytes.data(), bytes.size()));
        std::vector<Magick::Image> frames{image};
        return ReadImages(frames, pictures, 0);
    } catch (const Magick::Exception&) {
        return rcBadImage;
    } catch (const std::bad_alloc&) {
        return rcNoResource;
    }
}

namespace {
bool IsGrayPalette(const TBitmap& bitmap)
{
    for (const TRgba& c : bitmap.Palette())
        if (c.R != c.G || c.G != c.B)
            return false;
    return true;
}

// The picture as Magick sees it, at the bitmap's depth.
Magick::Image ToMagick(const TBitmap& bitmap, const std::string& coder)
{
    std::vector<TRgba> pixels = bitmap.ToRgba();
    Magick::Image image(std::size_t(bitmap.Width()), std::size_t(bitmap.Height()), "RGBA", Magick::CharPixel,
                        pixels.data());
    int bits = bitmap.BitCount();
    image.matte(bits == 32);
    bool gray = bits <= 8 && IsGrayPalette(bitmap);
    if (bits == 1) {
        image.type(MagickCore::BilevelType);
    } else if (bits <= 8 && coder != "JPEG") {
        image.quantizeColors(std::size_t(1) << bits);
        image.quantize();
        image.type(MagickCore::PaletteType);
    } else if (gray) {
        image.type(MagickCore::GrayscaleType);
    }
    if (coder == "TIFF")
        image.depth(bits <= 8 ? std::size_t(bits) : 8);
    return image;
}

// The PNM kind for the depth: PBM for 1 bit, PGM for gray, PPM otherwise.
std::string PnmCoder(const TBitmap& bitmap)
{
    if (bitmap.BitCount() == 1)
        return "PBM";
    return bitmap.BitCount() <= 8 && IsGrayPalette(bitmap) ? "PGM" : "PPM";
}
}

int MagickWrite(const std::string& coder, const std::filesystem::path& file, const TBitmap& bitmap, int parameter)
{
    InitialiseMagick();
    std::string target = coder == "PNM" ? PnmCoder(bitmap) : coder;
    if (!CoderCan(target, true))
        return rcNotSupportType;
    try {
        Magick::Image image = ToMagick(bitmap, coder);
        if (coder == "JPEG")
            image.quality(std::size_t(std::clamp(parameter, 1, 100)));
        if (coder == "PNM")
            image.compressType(parameter == 1 ? MagickCore::NoCompression : MagickCore::UndefinedCompression);
        if (coder == "TIFF") {
            const MagickCore::CompressionType kinds[] = {MagickCore::NoCompression, MagickCore::LZWCompression,
                                                         MagickCore::RLECompression, MagickCore::ZipCompression,
                                                         MagickCore::JPEGCompression};
            image.compressType(kinds[parameter >= 0 && parameter < 5 ? parameter : 0]);
        }
        Magick::Blob blob;
        image.magick(target);
        image.write(&blob);
        if (blob.length() == 0)
            return rcReadWriteFailed;
        return SaveCoderFile(file, {static_cast<const std::uint8_t*>(blob.data()), blob.length()});
    } catch (const Magick::Exception&) {
        // A warning too: Magick may have written something other than what was asked.
        return rcReadWriteFailed;
    } catch (const std::bad_alloc&) {
        return rcNoResource;
    }
}
