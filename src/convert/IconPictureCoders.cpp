// Icon files, animated cursors and metafiles as pictures.
#include "convert/ImageCoders.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "convert/IconImport_Icon.h"
#include "icon/PageImage.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <emf2svg.h>

namespace {
// Every page of an icon file in memory as a 32-bit picture; pages the icon refuses are skipped.
void AddIconPages(std::span<const std::uint8_t> file, std::vector<TLoadedPicture>& pictures, bool bestOnly)
{
    TQVIcon icon;
    TIconImport_Icon::ReadPages(file, icon);
    int first = bestOnly ? icon.FindBestImage(256, 256, 32) : 0;
    int last = bestOnly ? first + 1 : icon.ImageCount();
    for (int i = first; i < last && i < icon.ImageCount(); ++i)
        pictures.push_back({DecodePage({icon.ImageBits(i), icon.ImageSize(i)}), 32, -1});
}

// libemf2svg brings libuemf, whose wmf_free would take the place of libwmf's own
// if it were loaded globally and break Magick's WMF reader; so it is loaded locally.
using TEmf2Svg = int (*)(char*, std::size_t, char**, std::size_t*, generatorOptions*);

TEmf2Svg Emf2Svg()
{
    static TEmf2Svg convert = [] {
        void* library = dlopen("libemf2svg.so.1", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<TEmf2Svg>(dlsym(library, "emf2svg")) : nullptr;
    }();
    return convert;
}

bool IsChunk(std::span<const std::uint8_t> id, const char* name) { return std::memcmp(id.data(), name, 4) == 0; }

// The icon frames of a RIFF "ACON" file: each "icon" chunk of a "LIST" of type "fram".
void ReadAconFrames(const TByteReader& riff, std::size_t start, std::size_t end, std::vector<TLoadedPicture>& pictures,
                    bool inFrames = false)
{
    for (std::size_t at = start; at + 8 <= end;) {
        auto id = riff.BytesAt(at, 4);
        std::uint32_t size = riff.U32At(at + 4);
        if (size > end - at - 8)
            riff.Fail();
        if (!inFrames && IsChunk(id, "LIST") && size >= 4 && IsChunk(riff.BytesAt(at + 8, 4), "fram"))
            ReadAconFrames(riff, at + 12, at + 8 + size, pictures, true);
        else if (IsChunk(id, "icon"))
            AddIconPages(riff.BytesAt(at + 8, size), pictures, true);
        at += 8 + std::size_t(size) + (size & 1);
    }
}
}

int ReadIconPictures(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    try {
        std::size_t before = pictures.size();
        AddIconPages(ReadCoderFile(file), pictures, false);
        return pictures.size() > before ? rcOk : rcBadImage;
    } catch (const EVexilonError&) {
        return rcNotImage;
    }
}

int DecodeAnimatedCursor(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures)
{
    try {
        TByteReader riff(bytes, "The file is not image file.");
        if (!IsChunk(riff.BytesAt(0, 4), "RIFF") || !IsChunk(riff.BytesAt(8, 4), "ACON"))
            return rcNotImage;
        std::size_t end = std::min<std::size_t>(bytes.size(), 8 + std::size_t(riff.U32At(4)));
        std::size_t before = pictures.size();
        ReadAconFrames(riff, 12, end, pictures);
        return pictures.size() > before ? rcOk : rcBadImage;
    } catch (const EVexilonError&) {
        return rcBadImage;
    }
}

int ReadAnimatedCursor(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    return ReadThrough(DecodeAnimatedCursor, file, pictures);
}

int ReadEnhancedMetafile(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadCoderFile(file);
    } catch (const EVexilonError&) {
        return rcReadWriteFailed;
    }
    // An EMF starts with the EMR_HEADER record (type 1) carrying " EMF" at offset 40.
    if (bytes.size() < 88 || bytes[0] != 1 || std::memcmp(bytes.data() + 40, " EMF", 4) != 0)
        return rcNotImage;
    TEmf2Svg emf2svg = Emf2Svg();
    if (!emf2svg)
        return rcNotSupportType;
    char nameSpace[] = "";
    generatorOptions options{nameSpace, false, true, true, 0, 0};
    char* svg = nullptr;
    std::size_t svgLength = 0;
    emf2svg(reinterpret_cast<char*>(bytes.data()), bytes.size(), &svg, &svgLength, &options);
    if (!svg || svgLength == 0) {
        std::free(svg);
        return rcBadImage;
    }
    int result = MagickReadBlob("SVG", {reinterpret_cast<const std::uint8_t*>(svg), svgLength}, pictures);
    std::free(svg);
    return result;
}
