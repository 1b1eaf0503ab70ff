/*
 * Fills and copies pixel ranges and moves whole pictures between live bitmaps and arrays; each
 * range goes through ForEachBand, so below 2^21 pixels it runs in one piece on the calling thread
 * and above that in disjoint bands across the cores.
 */
#include "imaging/PixelRange.h"

#include <algorithm>
#include <cstring>

#include "imaging/ParallelBands.h"

namespace imaging {
namespace {

// Large enough that a band outweighs starting a thread (~4 MB).
constexpr std::size_t kPixelsPerBand = std::size_t{1} << 20;

// One band of a fill: the colour written once, then copied onto itself in
// blocks of doubling size.
void FillBand(Pixel32* dest, std::size_t count, COLORREF color) {
  // Keeps dest[0] from being written for an empty band.
  if (count == 0) return;
  // Both forms of white become all-0xFF bytes, so white pixels get a fourth byte of 255 where
  // PixelOf would give 0.
  if (color == 0xFFFFFFFFu || color == 0x00FFFFFFu) {
    std::memset(static_cast<void*>(dest), 0xFF, count * sizeof(Pixel32));
    return;
  }
  if (color == 0) {
    std::memset(static_cast<void*>(dest), 0, count * sizeof(Pixel32));
    return;
  }
  dest[0] = PixelOf(color);
  std::size_t done = 1;
  while (done < count) {
    // n never exceeds done, so the copied block [0, n) never overlaps its target; a count of 5
    // goes 1, 2, 4, 5.
    const std::size_t n = std::min(count - done, done);
    std::memcpy(dest + done, dest, n * sizeof(Pixel32));
    done += n;
  }
}

}  // namespace

void FillPixelRange(Pixel32* dest, std::size_t count, COLORREF color) {
  ForEachBand(count, kPixelsPerBand,
              [&](std::size_t begin, std::size_t end) { FillBand(dest + begin, end - begin, color); });
}

void CopyPixelRange(Pixel32* dest, const Pixel32* source, std::size_t count) {
  if (count == 0) return;
  ForEachBand(count, kPixelsPerBand, [&](std::size_t begin, std::size_t end) {
    std::memcpy(dest + begin, source + begin, (end - begin) * sizeof(Pixel32));
  });
}

bool ReadBitmapPixels(draw::HBITMAP bitmap, Pixel32* dest) {
  if (!draw::IsBitmap(bitmap) || dest == nullptr) return false;
  CopyPixelRange(dest, reinterpret_cast<const Pixel32*>(bitmap->Pixels()), bitmap->PixelCount());
  return true;
}

bool WriteBitmapPixels(draw::HBITMAP bitmap, const Pixel32* source) {
  if (!draw::IsBitmap(bitmap) || source == nullptr) return false;
  std::uint32_t* pixels = bitmap->MutablePixels();
  if (pixels == nullptr) return false;
  CopyPixelRange(reinterpret_cast<Pixel32*>(pixels), source, bitmap->PixelCount());
  return true;
}

}  // namespace imaging
