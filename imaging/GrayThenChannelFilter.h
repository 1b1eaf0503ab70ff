#pragma once
#include "imaging/PixelFilter.h"

namespace imaging {

// The grey filter and then the channel filter, in one run: each pixel's grey
// level in the red byte (keep cyan 0) or in the green and blue bytes, the
// fourth byte 0, as the two runs one after the other give it, without the
// full-size grey picture between them.
class CGrayThenChannelFilter : public CPixelFilter {
 public:
  explicit CGrayThenChannelFilter(int keepCyan) : CPixelFilter(0), m_cyan(keepCyan) {}
  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool WritesEveryPixel() const override { return true; }

  int m_cyan;
};

}  // namespace imaging
