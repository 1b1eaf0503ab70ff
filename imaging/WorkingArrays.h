#pragma once
#include <cstddef>

#include "draw/Bitmap.h"
#include "draw/PixelMemory.h"
#include "imaging/Pixel32.h"

namespace imaging {

// The two arrays a filter run passes through: the source array holds a
// filter's input, the destination array its output. They belong to whoever
// owns the pictures (a composer, a composition), whose pictures share them,
// so that two compositions never see each other's runs; one object serves
// one thread at a time.
//
// Both start at a million zeroed pixels and only grow, and are kept between
// runs: a run of the same size as the last touches no fresh page. Their
// memory comes from the drawing layer's pixel pool, so that an array
// released by a grown one, or by a whole object, serves the next large
// request without fresh page faults. The capacities report exactly the
// pixels asked for; a pooled block may be slightly larger, which nobody sees.
class WorkingArrays {
 public:
  static constexpr int kInitialPixels = 1000000;

  // Throws std::bad_alloc (and holds nothing) when memory cannot be had.
  WorkingArrays();
  ~WorkingArrays();
  WorkingArrays(const WorkingArrays&) = delete;
  WorkingArrays& operator=(const WorkingArrays&) = delete;

  Pixel32* source() const { return reinterpret_cast<Pixel32*>(sourceBlock_.data); }
  Pixel32* dest() const { return reinterpret_cast<Pixel32*>(destBlock_.data); }
  int sourceCapacity() const { return sourceCapacity_; }
  int destCapacity() const { return destCapacity_; }

  // Replaces an array by one of `pixels` pixels, contents discarded (zeroed
  // or left undefined as asked). Throws std::bad_alloc, keeping the old
  // array, when memory cannot be had.
  void GrowSource(std::size_t pixels, draw::Fill fill);
  void GrowDest(std::size_t pixels, draw::Fill fill);

  // A run's result without copying it: a bitmap over the destination
  // array's memory, holding its first width*height pixels, while the array
  // takes a block of its own capacity in place, pooled or freshly mapped
  // (contents undefined; they are of no further use after a run). nullptr,
  // nothing changed, when the array is much larger than the picture (the
  // bitmap would hold memory for nothing) or no memory can be had.
  draw::HBITMAP TakeDestPixelsAsBitmap(int width, int height);

 private:
  draw::PixelBlock sourceBlock_;
  draw::PixelBlock destBlock_;
  int sourceCapacity_ = 0;
  int destCapacity_ = 0;
};

}  // namespace imaging
