#pragma once
#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "draw/Rect.h"

namespace draw {

// Blits write only the pixels that lie inside both the source and the
// destination; every other destination pixel keeps what it holds. Origins
// and extents may reach beyond either bitmap. FALSE when the destination's
// pixels cannot be made its own (out of memory).
//
// Copy: destination pixel = source pixel.
bool BitBltCopy(Bitmap& dst, int dstX, int dstY, int width, int height, const Bitmap& src, int srcX,
                int srcY);
// OR: destination pixel = destination OR source, bit by bit.
bool BitBltOr(Bitmap& dst, int dstX, int dstY, int width, int height, const Bitmap& src, int srcX,
              int srcY);

// Every pixel of the rectangle (clipped to the bitmap) becomes the colour,
// fourth byte 0.
void FillSolidRect(Bitmap& bitmap, const Rect& rect, COLORREF color);

// The colour shown at (x, y); kNoColor outside the bitmap.
COLORREF GetPixel(const Bitmap& bitmap, int x, int y);
// Sets (x, y) to the colour (fourth byte 0); FALSE outside the bitmap.
bool SetPixel(Bitmap& bitmap, int x, int y, COLORREF color);

// A drawing surface over one bitmap with a current position and a solid,
// one-pixel black pen.
class Surface {
 public:
  explicit Surface(Bitmap& bitmap) : bitmap_(bitmap) {}
  Bitmap& bitmap() const { return bitmap_; }

  void MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
  }
  // Draws from the current position to (x, y), leaving out the end point,
  // which becomes the current position. Pixels outside the bitmap are
  // clipped.
  void LineTo(int x, int y);

 private:
  Bitmap& bitmap_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace draw
