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
  // Only the exact copy of factor 1 does; a shrink leaves the fourth bytes
  // (and maybe a last column or row) to the fill.
  bool WritesEveryPixel() const override { return m_factor == 1.0; }
  bool KeepsToItsOutput() const override { return true; }
  bool Shrink(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
              int destHeight);
  // The shrink of the grey picture of source (what the grey filter and then
  // Shrink give), without making the grey picture: each source row's grey
  // levels are summed as they are found.
  bool ShrinkGrey(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
                  int destHeight);

  double m_factor;

 private:
  bool ShrinkSampling(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
                      int destHeight, bool grey);
};

}  // namespace imaging
