#pragma once
#include <cstdint>

#include "draw/Bitmap.h"
#include "draw/PixelMemory.h"

// Reads the last pixel of a decoded picture, so that the address sanitizer
// checks that the picture's size matches its memory, and deletes it. The
// pool of released pixel arrays is emptied too: each input then starts
// from fresh mappings, and a hostile header that claims a huge picture
// costs no more than the pages the decoder really touches.
inline void CheckAndDelete(draw::HBITMAP bitmap) {
  if (bitmap != nullptr && bitmap->PixelCount() > 0) {
    volatile std::uint32_t last = bitmap->Pixels()[bitmap->PixelCount() - 1];
    (void)last;
  }
  draw::DeleteBitmap(bitmap);
  draw::TrimPixelPool();
}
