// An icon file's bytes through the ICO/CUR reader, then its pages drawn.
#include "convert/IconImport_Icon.h"
#include "common/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQVIcon icon;
    // A reader error means the input was refused. It returns before drawing, so only accepted
    // icons reach the drawing step.
    try {
        TIconImport_Icon::ReadPages({data, size}, icon);
    } catch (const EVexilonError&) {
        return 0;
    }
    // Every page read is drawn at its own width, height and bit count onto one 48 x 48 canvas, so
    // the drawing code sees each accepted page.
    TBitmap canvas(48, 48, TPixelFormat::pf24bit);
    for (int i = 0; i < icon.ImageCount(); ++i) {
        const TIconPage& page = icon.Resource().Pages[std::size_t(i)];
        int width = page.Width, height = page.Height, bitCount = page.BitCount;
        icon.Draw(canvas, {0, 0, 48, 48}, width, height, bitCount);
    }
    return 0;
}
