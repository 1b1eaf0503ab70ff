#include "imaging/PixelFilter.h"

#include <algorithm>

#include "imaging/PixelRange.h"

namespace imaging {

std::pair<int, int> CPixelFilter::GetOutputSize(int width, int height) const { return {width, height}; }

bool CPixelFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest,
                           int destWidth, int destHeight) {
  // The sizes are equal in a chain; the smaller bounds a direct call.
  const std::size_t count =
      std::min(PixelCountOf(sourceWidth, sourceHeight), PixelCountOf(destWidth, destHeight));
  if (count == 0) return true;
  if (source == nullptr || dest == nullptr) return false;
  CopyPixelRange(dest, source, count);
  return true;
}

}  // namespace imaging
