#pragma once
#include <cstddef>

#include "draw/Bitmap.h"
#include "draw/PixelMemory.h"

namespace imaging {

// Life cycle of CPixelBitmap's two shared working arrays. Their memory comes
// from the drawing layer's pixel pool, so that a large array released by a
// grown one, or by the last CPixelBitmap, serves the next large request
// without fresh page faults. The capacities report exactly the pixels asked
// for; a pooled block may be slightly larger, which nobody sees.

// Makes both arrays of `pixels` zeroed pixels. Throws std::bad_alloc (and
// makes neither) when memory cannot be had.
void CreateSharedPixelBuffers(int pixels);
// Frees both arrays; pointers null, capacities 0.
void FreeSharedPixelBuffers();
// Replaces an array by one of `pixels` pixels, contents discarded (zeroed or
// left undefined as asked). Throws std::bad_alloc, keeping the old array,
// when memory cannot be had.
void GrowSharedSourcePixels(std::size_t pixels, draw::Fill fill);
void GrowSharedDestPixels(std::size_t pixels, draw::Fill fill);

// A run's result without copying it: a bitmap over the destination array's
// memory, holding its first width*height pixels, while the array takes a
// pooled block of its own capacity in place (contents undefined; they are
// of no further use after a run). nullptr, nothing changed, when the array
// is much larger than the picture (the bitmap would hold memory for
// nothing) or the pool has no block for the array.
draw::HBITMAP TakeDestPixelsAsBitmap(int width, int height);

}  // namespace imaging
