#pragma once
// The readers and writers behind the image format table. A reader appends the
// file's pictures; a writer writes one bitmap. Both answer a result code.
#include "icon/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

enum TResultCode {
    rcOk = 0,
    rcCanceled = 1,
    rcBadImage = 2,
    rcNotImage = 3,
    rcNoResource = 4,
    rcReadWriteFailed = 5,
    rcOsFailed = 6,
    rcNotSupportCommand = 7,
    rcNotSupportType = 8,
};

// "The file is bad image." and the others; "Unknown error." for any other code.
const char* ResultCodeMessage(int code);

struct TLoadedPicture {
    TBitmap Bitmap;            // 1, 4, 8, 16, 24 or 32 bits
    int BitCount = 0;          // the picture's depth after normalisation: 1, 4, 8, 16, 24 or 32
    int TransparentColor = -1; // 0x00BBGGRR, or -1
};

using TImageReader = int (*)(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);
// parameter: the JPEG quality, the PNM storage type or the TIFF compression.
using TImageWriter = int (*)(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);

// Through ImageMagick with the coder named; the hint is the depth the file's own
// header gives when Magick does not keep it (15 and 16-bit TGA and BMP).
int MagickRead(const std::string& coder, const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);
int MagickReadBlob(const std::string& coder, std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures);
int MagickWrite(const std::string& coder, const std::filesystem::path& file, const TBitmap& bitmap, int parameter);

// Our own coders.
int ReadIconPictures(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);     // ICO, CUR
int ReadAnimatedCursor(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);   // ANI
int ReadEnhancedMetafile(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures); // EMF
int ReadSoftImagePic(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);
int WriteSoftImagePic(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int ReadAliasPix(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);
int WriteAliasPix(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int ReadRla(const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);
int WriteRla(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int WriteUtahRle(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int WriteTarga(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int WritePcx(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int WritePng(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);
int WriteWindowsBitmap(const std::filesystem::path& file, const TBitmap& bitmap, int parameter);

// Our own readers over a file's bytes.
int DecodeAnimatedCursor(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures);
int DecodeSoftImagePic(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures);
int DecodeAliasPix(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures);
int DecodeRla(std::span<const std::uint8_t> bytes, std::vector<TLoadedPicture>& pictures);

// Reads the whole file (refusing files over 256 MB) and decodes its bytes.
int ReadThrough(int (*decode)(std::span<const std::uint8_t>, std::vector<TLoadedPicture>&),
                const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures);

// The bytes of a whole file read for a coder, refusing files over 256 MB.
std::vector<std::uint8_t> ReadCoderFile(const std::filesystem::path& file);
// Saves through a temporary file; answers rcOk or rcReadWriteFailed.
int SaveCoderFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
