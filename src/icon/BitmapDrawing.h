#pragma once
// Drawing on a core bitmap: filled rectangles and pictures laid over it.
#include "icon/Bitmap.h"

// Sets the pixels of the rectangle that lie on the canvas.
void FillRect(TBitmap& canvas, int left, int top, int width, int height, TRgba colour);
// Draws the picture with its top-left at (x, y) over a 32-bit canvas, blending by the
// picture's alpha; the part off the canvas is left out.
void DrawOver(TBitmap& canvas, int x, int y, const TBitmap& picture);
