#include "imaging/PixelFilter.h"

#include <cstring>

namespace imaging {

std::pair<int, int> CPixelFilter::GetOutputSize(int width, int height) const { return {width, height}; }

bool CPixelFilter::Process(const Pixel32* source, int, int, Pixel32* dest, int destWidth, int destHeight) {
  if (destWidth > 0 && destHeight > 0) {
    std::memcpy(dest, source, static_cast<std::size_t>(destWidth) * destHeight * sizeof(Pixel32));
  }
  return true;
}

}  // namespace imaging
