// Arbitrary bytes as a page image, a packed DIB, a BMP file or an ILB icon record,
// chosen by the first byte; whatever is accepted is then drawn, converted and masked.
#include "common/ByteReader.h"
#include "icon/Dib.h"
#include "icon/QVIcon.h"

namespace {
void Exercise(TQVIcon& icon)
{
    if (icon.ImageCount() == 0)
        return;
    TBitmap canvas(40, 24, TPixelFormat::pf32bit);
    int width = 32, height = 32, bitCount = 0;
    icon.Draw(canvas, {-4, -4, 36, 20}, width, height, bitCount);
    icon.AddConvertedImage(0, 16, 16, 8);
    icon.AddConvertedImage(0, 24, 24, 32);
    icon.MakeTransparent(0, 1, 1);
    const TIconPage& page = icon.Resource().Pages[0];
    std::uint32_t size = 0;
    ConvertDIBFormat({page.Bits, page.Size}, nullptr, 20, 20, 4, TDibKind::PageImage, size);
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::span<const std::uint8_t> bytes(data + 1, size - 1);
    TQVIcon icon;
    switch (data[0] % 4) {
    case 0: icon.AddImage(bytes); break;
    case 1: icon.AddImageFromDIB(bytes, false, 0, 0, 0, true, 2, 2); break;
    case 2: {
        std::uint32_t dibSize = 0;
        if (ReadBitmapFromStream(bytes, nullptr, dibSize)) {
            std::vector<std::uint8_t> dib(dibSize);
            if (ReadBitmapFromStream(bytes, dib.data(), dibSize))
                icon.AddImageFromDIB(dib, true, 16, 16, 4, false, 0, 0);
        }
        break;
    }
    default: {
        TByteReader stream(bytes, "The stream ended inside an icon record.");
        icon.ReadFromLibraryStream(stream);
        break;
    }
    }
    Exercise(icon);
    return 0;
}
