#include "imaging/GrayThenChannelFilter.h"

#include <algorithm>

#include "imaging/GreyLevel.h"
#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/PixelWords.h"
#include "imaging/Vectorize.h"

namespace imaging {
namespace {

constexpr std::size_t kPixelsPerBand = std::size_t{1} << 20;

// The grey filter writes the level into blue, green and red with a fourth
// byte of 0; the channel filter then keeps red, or green and blue.
TAVRIN_ALSO_FOR_AVX2 void GreyChannelBand(const Pixel32* source, Pixel32* dest, std::size_t count,
                                          std::uint32_t spread) {
  for (std::size_t i = 0; i < count; ++i) StoreWord(dest + i, GreyLevel(LoadWord(source + i)) * spread);
}

}  // namespace

bool CGrayThenChannelFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest,
                                     int destWidth, int destHeight) {
  // The sizes are equal in a chain; the smaller bounds a direct call.
  const std::size_t count =
      std::min(PixelCountOf(sourceWidth, sourceHeight), PixelCountOf(destWidth, destHeight));
  if (count == 0) return true;
  if (source == nullptr || dest == nullptr) return false;
  const std::uint32_t spread = m_cyan != 0 ? 0x000101u : 0x010000u;
  ForEachBand(count, kPixelsPerBand, [&](std::size_t begin, std::size_t end) {
    GreyChannelBand(source + begin, dest + begin, end - begin, spread);
  });
  return true;
}

}  // namespace imaging
