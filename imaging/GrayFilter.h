#pragma once
#include "imaging/PixelFilter.h"

namespace imaging {

// Grey as (3 red + 6 green + 1 blue) / 10 in integers; fourth byte 0.
class CGrayFilter : public CPixelFilter {
 public:
  CGrayFilter() : CPixelFilter(0) {}
  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool WritesEveryPixel() const override { return true; }
};

}  // namespace imaging
