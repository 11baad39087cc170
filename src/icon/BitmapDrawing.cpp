/*
 * Clipped drawing on a TBitmap through its Pixel and SetPixel calls. FillRect sets a rectangle to
 * one colour. DrawOver lays a picture over the canvas, mixing by the picture's alpha, and always
 * writes opaque pixels.
 */
#include "icon/BitmapDrawing.h"

#include <algorithm>

void FillRect(TBitmap& canvas, int left, int top, int width, int height, TRgba colour)
{
    // The loops cover only where the rectangle meets the canvas; a zero or negative width or
    // height gives no pixels.
    for (int y = std::max(top, 0); y < std::min(top + height, canvas.Height()); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, canvas.Width()); ++x)
            canvas.SetPixel(x, y, colour);
}

void DrawOver(TBitmap& canvas, int x, int y, const TBitmap& picture)
{
    bool alpha = picture.HasAlpha(); // a 32-bit picture without any alpha is opaque
    for (int row = std::max(0, -y); row < picture.Height() && y + row < canvas.Height(); ++row)
        for (int column = std::max(0, -x); column < picture.Width() && x + column < canvas.Width(); ++column) {
            TRgba top = picture.Pixel(column, row);
            // A picture without alpha (not 32 bits, or alpha all zero) and fully opaque pixels are
            // copied straight, with no mixing.
            if (!alpha || top.A == 255) {
                canvas.SetPixel(x + column, y + row, {top.R, top.G, top.B, 255});
                continue;
            }
            TRgba under = canvas.Pixel(x + column, y + row);
            // Rounded weighted mean: top.A 128 with a = 255 and b = 0 gives (32640 + 127) / 255 =
            // 128.
            auto mix = [&](int a, int b) { return std::uint8_t((a * top.A + b * (255 - top.A) + 127) / 255); };
            canvas.SetPixel(x + column, y + row, {mix(top.R, under.R), mix(top.G, under.G), mix(top.B, under.B), 255});
        }
}
