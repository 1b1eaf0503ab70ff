#include "imaging/GrayFilter.h"

#include <algorithm>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/PixelWords.h"
#include "imaging/Vectorize.h"

namespace imaging {
namespace {

constexpr std::size_t kPixelsPerBand = std::size_t{1} << 20;

// (3R + 6G + B) / 10 for sums up to 2550, as a multiply and a shift: the
// quotient is exact over that whole range (checked by the tests).
inline std::uint32_t DivideByTen(std::uint32_t sum) { return (sum * 6554u) >> 16; }

TAVRIN_ALSO_FOR_AVX2 void GrayBand(const Pixel32* source, Pixel32* dest, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = LoadWord(source + i);
    const std::uint32_t blue = p & 0xFFu;
    const std::uint32_t green = (p >> 8) & 0xFFu;
    const std::uint32_t red = (p >> 16) & 0xFFu;
    const std::uint32_t g = DivideByTen(3 * red + 6 * green + blue);
    StoreWord(dest + i, g * 0x010101u);
  }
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
