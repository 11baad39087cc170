#pragma once
// Core bitmaps shown through Qt.
#include "icon/Bitmap.h"

#include <QImage>

// A copy of the bitmap as a QImage of the same depth (straight alpha at 32 bits).
QImage ToQImage(const TBitmap& bitmap);
// A 32-bit copy of the picture (straight alpha).
TBitmap FromQImage(const QImage& image);
