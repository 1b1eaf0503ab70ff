#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "draw/Bitmap.h"
#include "draw/Rect.h"

namespace compose {

// Reads the NEXT `rows` rows of a picture, top down, into dest (rows
// strideWords words apart): opaque sRGB pixels as a load gives them. False
// when they cannot be had (a damaged file).
using RowFeed = std::function<bool(std::uint32_t* dest, std::size_t strideWords, int rows)>;

// A picture's rows as a band render needs them, top down: copied from the
// whole picture, or read from a feed, the rows above those asked for read
// and dropped, so that no more than the rows asked for are ever held.
class PictureRows {
 public:
  // Exactly one of whole and feed.
  PictureRows(const draw::Bitmap* whole, draw::Size size, RowFeed feed);

  // Rows [first, end) into `out` (rows adjacent, the picture's width
  // apart). first is at or below the end of every earlier read. False when
  // the feed fails or the rows lie outside the picture.
  bool Read(int first, int end, std::uint32_t* out);

 private:
  const draw::Bitmap* whole_;
  draw::Size size_;
  RowFeed feed_;
  int next_ = 0;  // the feed's next row
};

}  // namespace compose
