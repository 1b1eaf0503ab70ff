#pragma once
#include "align/ComposerTerms.h"
#include "imaging/Warp.h"

namespace align {

// Where the composer takes the first picture from, warped by warp and
// moved down by shiftY, for a point over the second picture: both in
// pixels of copies reduced by divisor (pixel centre i of the full size at
// (i + 0.5) / divisor - 0.5). Follows every term of the warp, lens included.
class PlacedFirst {
 public:
  PlacedFirst(PictureSize firstSize, const imaging::Warp& warp, int shiftY, int divisor);
  // False where the point takes nothing from the first picture.
  bool SourceOf(double x, double y, double& sourceX, double& sourceY) const;

 private:
  int divisor_;
  double cx_, cy_;
  int shiftY_;
  imaging::WarpMap map_;
};

}  // namespace align
