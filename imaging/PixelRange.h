#pragma once
#include <cstddef>

#include "draw/Bitmap.h"
#include "imaging/Pixel32.h"

namespace imaging {

// Sets count pixels from dest to the colour, with FillPixels' results
// (white and black as byte fills, fourth byte 255 for white).
void FillPixelRange(Pixel32* dest, std::size_t count, COLORREF color);

// Copies count pixels; large copies are shared among the cores.
void CopyPixelRange(Pixel32* dest, const Pixel32* source, std::size_t count);

// Number of pixels of a width x height array; 0 when a side is 0 or less.
inline std::size_t PixelCountOf(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The whole picture of a live bitmap copied into dest (Width*Height pixels,
// top row first); FALSE, nothing written, for a handle that is not a live
// bitmap or a null dest.
bool ReadBitmapPixels(draw::HBITMAP bitmap, Pixel32* dest);
// The bitmap's whole picture replaced by Width*Height pixels from source;
// FALSE when the bitmap is not live or its pixels cannot be made its own.
bool WriteBitmapPixels(draw::HBITMAP bitmap, const Pixel32* source);

}  // namespace imaging
