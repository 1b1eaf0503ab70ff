#pragma once
#include "draw/Color.h"
#include "imaging/PixelFilter.h"

namespace imaging {

// Turns a picture about its centre; a positive angle turns it clockwise on
// screen. The output is the enlarged bounding size; pixels whose source
// falls outside show the fill colour (the window's dialog face unless the
// caller asks for another background).
class CRotateFilter : public CPixelFilter {
 public:
  CRotateFilter(double angle, int weighted, draw::COLORREF fill = draw::kDialogFaceColor);

  std::pair<int, int> GetOutputSize(int width, int height) const override;
  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool WritesEveryPixel() const override { return true; }

  // A blend of the pixel at (trunc x, trunc y) with its right and lower
  // neighbours; fourth byte 0.
  static Pixel32 SampleWeighted(const Pixel32* source, int sourceWidth, int sourceHeight, double x,
                                double y);

  double m_radians;
  draw::COLORREF m_fill;
};

}  // namespace imaging
