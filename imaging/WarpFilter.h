#pragma once
#include "draw/Color.h"
#include "imaging/PixelFilter.h"
#include "imaging/TurnRows.h"
#include "imaging/Warp.h"

namespace imaging {

// Turns, zooms and puts the picture in perspective in one resampling pass
// (see Warp), with the turn's weighting: weighted blends a pixel with its
// right and lower neighbours, nearest takes the pixel the position falls
// in. As the turn, the source's last column and row count as outside, and
// pixels whose source falls outside show the fill colour. A pure turn is
// the turn itself, pixel for pixel.
// Destination rows [firstRow, endRow) of a warp that is more than a turn,
// over the window and the part of the source `turn` gives (its arrays,
// sizes, window and background; the map gives the positions). Whole
// pictures and windows of them come out the same, pixel for pixel.
void WarpRows(const WarpMap& map, const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow);

class CWarpFilter : public CPixelFilter {
 public:
  CWarpFilter(const Warp& warp, int weighted, draw::COLORREF fill = draw::kDialogFaceColor);

  std::pair<int, int> GetOutputSize(int width, int height) const override;
  bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight) override;
  bool WritesEveryPixel() const override { return true; }

 private:
  Warp warp_;
  draw::COLORREF fill_;
};

}  // namespace imaging
