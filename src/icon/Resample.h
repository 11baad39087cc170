#pragma once
#include "icon/Bitmap.h"

// The picture at a new size as a 32-bit bitmap: area averaging along a side that
// shrinks, bilinear along a side that grows, in premultiplied alpha so that
// transparent pixels lend no colour to their neighbours.
TBitmap ResampleBitmap(const TBitmap& source, int width, int height);

// The picture at a new size as a 32-bit bitmap, each pixel taken from the nearest
// source pixel: enlarged, its edges stay hard.
TBitmap EnlargeNearest(const TBitmap& source, int width, int height);
