/*
 * Writes each pixel's grey level into blue, green and red with a fourth byte of 0; Process bounds
 * the run by the smaller array and lets ForEachBand share it out in bands of at least 2^20 pixels.
 */
#include "imaging/GrayFilter.h"

#include <algorithm>

#include "imaging/GreyLevel.h"
#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/PixelWords.h"
#include "imaging/Vectorize.h"

namespace imaging {
namespace {

constexpr std::size_t kPixelsPerBand = std::size_t{1} << 20;

TAVRIN_ALSO_FOR_AVX2 void GrayBand(const Pixel32* source, Pixel32* dest, std::size_t count) {
  // Multiplying the level (at most 255) by 0x010101 repeats it in the three low bytes: level 100
  // gives 0x00646464.
  for (std::size_t i = 0; i < count; ++i) StoreWord(dest + i, GreyLevel(LoadWord(source + i)) * 0x010101u);
}

}  // namespace

bool CGrayFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest,
                          int destWidth, int destHeight) {
  // The sizes are equal in a chain; the smaller bounds a direct call.
  const std::size_t count =
      std::min(PixelCountOf(sourceWidth, sourceHeight), PixelCountOf(destWidth, destHeight));
  if (count == 0) return true;
  if (source == nullptr || dest == nullptr) return false;
  ForEachBand(count, kPixelsPerBand,
              [&](std::size_t begin, std::size_t end) { GrayBand(source + begin, dest + begin, end - begin); });
  return true;
}

}  // namespace imaging
