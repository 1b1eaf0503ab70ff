#include "imaging/ChannelFilter.h"

#include <algorithm>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/PixelWords.h"
#include "imaging/Vectorize.h"

namespace imaging {
namespace {

constexpr std::size_t kPixelsPerBand = std::size_t{1} << 20;

TAVRIN_ALSO_FOR_AVX2 void MaskBand(const Pixel32* source, Pixel32* dest, std::size_t count, std::uint32_t keep) {
  for (std::size_t i = 0; i < count; ++i) StoreWord(dest + i, LoadWord(source + i) & keep);
}

}  // namespace

bool CChannelFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest,
                             int destWidth, int destHeight) {
  // The sizes are equal in a chain; the smaller bounds a direct call.
  const std::size_t count =
      std::min(PixelCountOf(sourceWidth, sourceHeight), PixelCountOf(destWidth, destHeight));
  if (count == 0) return true;
  if (source == nullptr || dest == nullptr) return false;
  // Cyan keeps blue, green and the fourth byte; red keeps red and the fourth
  // byte.
  const std::uint32_t keep = m_cyan != 0 ? 0xFF00FFFFu : 0xFFFF0000u;
  ForEachBand(count, kPixelsPerBand,
              [&](std::size_t begin, std::size_t end) { MaskBand(source + begin, dest + begin, end - begin, keep); });
  return true;
}

}  // namespace imaging
