#pragma once
#include <cstdint>
#include <vector>

#include "draw/Bitmap.h"

namespace align {

// A grey working copy of a picture, one byte a pixel, rows packed. The
// matcher and the dense disparity map share it, so the full-size picture
// is reduced once.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// The picture reduced by a whole factor (area averaging; pixel centre i of
// the picture lands at (i + 0.5) / divisor - 0.5), then made grey.
GreyPicture ReducedGrey(const draw::Bitmap& picture, int divisor);

}  // namespace align
