/*
 * Converts between TBitmap and QImage. ToQImage picks the QImage format that matches the bitmap's
 * depth, wraps the bitmap's rows and palette without copying, and returns a deep copy. FromQImage
 * has Qt convert any image to ARGB32 and copies its rows in.
 */
#include "icon/ui/BitmapImage.h"

#include <algorithm>

QImage ToQImage(const TBitmap& bitmap)
{
    QImage::Format format = QImage::Format_ARGB32;
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf1bit: format = QImage::Format_Mono; break;
    case TPixelFormat::pf4bit: {
        // QImage has no 4-bit format, so the picture is widened to 8 bits and converted by the
        // recursive call.
        TBitmap wider = bitmap;
        wider.SetPixelFormat(TPixelFormat::pf8bit);
        return ToQImage(wider);
    }
    case TPixelFormat::pf8bit: format = QImage::Format_Indexed8; break;
    case TPixelFormat::pf16bit: format = QImage::Format_RGB555; break;
    case TPixelFormat::pf24bit: format = QImage::Format_BGR888; break;
    case TPixelFormat::pf32bit: format = QImage::Format_ARGB32; break;
    }
    // Rows of a TBitmap are laid out as QImage expects them: top first, 32-bit aligned.
    QImage view(bitmap.Row(0), bitmap.Width(), bitmap.Height(), qsizetype(bitmap.Stride()), format);
    // qRgb makes every palette colour opaque.
    if (bitmap.BitCount() <= 8) {
        QList<QRgb> colours;
        for (const TRgba& c : bitmap.Palette())
            colours.push_back(qRgb(c.R, c.G, c.B));
        view.setColorTable(colours);
    }
    // The view only borrows the bitmap's memory; copy() gives an image that can outlive the
    // bitmap.
    return view.copy();
}

TBitmap FromQImage(const QImage& image)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TBitmap bitmap(argb.width(), argb.height(), TPixelFormat::pf32bit);
    for (int y = 0; y < argb.height(); ++y)
        std::copy_n(argb.constScanLine(y), std::size_t(argb.width()) * 4, bitmap.Row(y));
    return bitmap;
}
