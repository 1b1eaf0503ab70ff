#pragma once
#include <optional>

#include "align/GreyPicture.h"
#include "align/PairEstimate.h"

namespace align {

struct DenseEnds {
  DepthPoint nearest;
  DepthPoint farthest;
};

// The nearest and farthest points of the pair as aligned by warp and
// shiftY (no horizontal shift), from a semi-global disparity map of the
// two pictures' working copies (reduced by workingDivisor from full size,
// firstSize the first picture's) reduced further to a long side near
// kDenseSide: the 99th and 1st
// percentiles of nearness over the map's valid pixels. The parallax the
// matches span (low..high, full-size pixels) sets the search range, widened
// towards the near end as far as a coarse pass over the whole scene finds
// anything.
// Nothing when too little of the map is valid.
std::optional<DenseEnds> MeasureDenseParallax(const GreyPicture& first, const GreyPicture& second,
                                              int workingDivisor, PictureSize firstSize, const imaging::Warp& warp,
                                              int shiftY, bool swapped, double parallaxLow, double parallaxHigh);

// Detail enough for objects a few percent of the picture across, small
// enough for a tenth of a second.
constexpr int kDenseSide = 960;

}  // namespace align
