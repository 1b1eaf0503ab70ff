#pragma once
#include "imaging/ScaleFilter.h"

namespace imaging {

// The grey filter and then a shrink, in one run: the same pixels as the two
// runs one after the other, without the full-size grey picture between
// them. Only shrinking factors (between 0 and 1) are run; others fail.
class CGrayThenScaleFilter : public CScaleFilter {
 public:
  explicit CGrayThenScaleFilter(double factor) : CScaleFilter(factor) {}

  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool WritesEveryPixel() const override { return false; }
};

}  // namespace imaging
