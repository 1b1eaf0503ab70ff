#pragma once
#include <cstdint>

#include "draw/Bitmap.h"

// Reads every pixel of a decoded picture and deletes it, so that the
// address sanitizer checks that the picture's size matches its memory.
inline void ReadEveryPixelAndDelete(draw::HBITMAP bitmap) {
  if (bitmap == nullptr) return;
  std::uint32_t sum = 0;
  for (std::size_t i = 0, n = bitmap->PixelCount(); i < n; ++i) sum += bitmap->Pixels()[i];
  volatile std::uint32_t sink = sum;
  (void)sink;
  draw::DeleteBitmap(bitmap);
}
