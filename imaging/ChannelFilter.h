#pragma once
#include "imaging/PixelFilter.h"

namespace imaging {

// Keeps the red byte (m_cyan 0) or the green and blue bytes (non-zero) of
// each pixel; the fourth byte passes through.
class CChannelFilter : public CPixelFilter {
 public:
  explicit CChannelFilter(int keepCyan) : CPixelFilter(0), m_cyan(keepCyan) {}
  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool WritesEveryPixel() const override { return true; }

  int m_cyan;
};

}  // namespace imaging
