/*
 * Implements TISeeBitmap on top of the format table. FindImageFormat picks the table entry for an
 * extension, and that entry's Reader or Writer does the file work. The code here resets state,
 * checks the inputs and turns result codes into ErrorText. LoadFromFile keeps the first picture a
 * reader returns as the bitmap itself, and keeps the rest as SubImages only for multi-picture
 * formats.
 */
#include "convert/ISeeBitmap.h"

#include "common/Error.h"
#include "common/Text.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cctype>

namespace {
bool IsBlank(const std::filesystem::path& path) { return ::IsBlank(path.native()); }

// A DIB holds depths 1 to 4 as 4 bits.
TPixelFormat FormatForLoadedDepth(int bitCount)
{
    // Depths 1 to 4 all map to pf4bit, so a 2-bit picture becomes 4-bit. Other depths go by
    // PixelFormatForBitCount, and a depth it does not know falls back to 24 bits.
    if (bitCount <= 4)
        return TPixelFormat::pf4bit;
    return PixelFormatForBitCount(bitCount).value_or(TPixelFormat::pf24bit);
}
}

int TISeeBitmap::FormatCount() { return static_cast<int>(ImageFormatTable().size()); }

const TISeeImageIO& TISeeBitmap::Format(int index) { return ImageFormatTable()[std::size_t(index)]; }

bool TISeeBitmap::SavableDepths(std::string_view extension, std::uint8_t& depths, std::uint8_t& defaultIndex)
{
    const TISeeImageIO* format = FindImageFormat(extension);
    if (!format)
        return false;
    depths = format->SavableDepths;
    defaultIndex = format->DefaultDepth;
    return true;
}

void TISeeBitmap::LoadFromFile(const std::filesystem::path& fileName, std::string_view extension)
{
    // Everything is reset before any check, so each early return leaves an empty bitmap with only
    // ErrorText set.
    static_cast<TBitmap&>(*this) = TBitmap();
    SubImages.clear();
    TransparentColor = -1;
    LoadedBitCount = 0;
    ErrorText.clear();
    if (IsBlank(fileName)) {
        ErrorText = "File name is empty.";
        return;
    }
    std::string ownExtension = fileName.extension().string();
    // An explicit extension wins over the file's own. The file's own is passed as path::extension
    // returns it, with its leading dot.
    const TISeeImageIO* format = FindImageFormat(extension.empty() ? std::string_view(ownExtension) : extension);
    if (!format) {
        ErrorText = "Not support this file type.";
        return;
    }
    if (!CatchAtEdge(ErrorText, [&] { RequireRegularFile(fileName); }))
        return;
    std::vector<TLoadedPicture> pictures;
    int code = format->Reader(fileName, pictures);
    // A reader that reports success but returns no pictures counts as a bad image, which also
    // keeps pictures.front() below valid.
    if (code == rcOk && pictures.empty())
        code = rcBadImage;
    if (code != rcOk) {
        ErrorText = ResultCodeMessage(code);
        return;
    }
    // Every picture is converted, not only the first, so sub-pictures follow the same depth rule.
    for (TLoadedPicture& picture : pictures)
        picture.Bitmap.SetPixelFormat(FormatForLoadedDepth(picture.BitCount));
    static_cast<TBitmap&>(*this) = std::move(pictures.front().Bitmap);
    LoadedBitCount = pictures.front().BitCount;
    TransparentColor = pictures.front().TransparentColor;
    // Further pictures of a format that has none (the layers of a PSD) are not shown.
    for (std::size_t i = 1; format->MultiPicture && i < pictures.size(); ++i)
        SubImages.push_back({{}, std::move(pictures[i].Bitmap)});
}

bool TISeeBitmap::SaveToFile(std::string_view extension, const std::filesystem::path& fileName)
{
    ErrorText.clear();
    if (Width() == 0 || Height() == 0) {
        ErrorText = "The image is empty.";
        return false;
    }
    if (IsBlank(fileName)) {
        ErrorText = "The file name is empty.";
        return false;
    }
    const TISeeImageIO* format = FindImageFormat(extension);
    if (!format || !format->Writer) {
        ErrorText = "No support this file type.";
        return false;
    }
    // Only the JPG, PBM and TIF writers get an option from the bitmap; every other writer receives
    // 0.
    int parameter = format->Extension == "JPG" ? JpegQuality
                    : format->Extension == "PBM" ? PnmStoredType
                    : format->Extension == "TIF" ? TiffCompress
                                                 : 0;
    int code = format->Writer(fileName, *this, parameter);
    if (code != rcOk)
        ErrorText = ResultCodeMessage(code);
    return code == rcOk;
}

void TISeeBitmap::Assign(const TBitmap& source)
{
    static_cast<TBitmap&>(*this) = source;
}
