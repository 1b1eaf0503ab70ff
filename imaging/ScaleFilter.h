#pragma once
#include "imaging/PixelFilter.h"

namespace imaging {

// Shrinks a picture by averaging cells of source pixels; factor 1 copies.
class CScaleFilter : public CPixelFilter {
 public:
  explicit CScaleFilter(double factor) : CPixelFilter(0), m_factor(factor) {}

  std::pair<int, int> GetOutputSize(int width, int height) const override;
  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool Shrink(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
              int destHeight);

  double m_factor;
};

}  // namespace imaging
