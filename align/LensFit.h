#pragma once
#include "align/PairEstimate.h"

namespace align {

// The estimate with a lens term: the first picture's points freed of a
// radial distortion of lens percent (as the warp frees them) and the
// other terms fitted to them, as PairFromMatches fits them.
PairEstimate PairWithLens(const PointMatches& matches, PictureSize first, bool swapped, double threshold,
                          double lens);

// The lens term whose fit leaves the matches' residual least, searched
// within kLargestFittedLens percent to a tenth of a percent; plain (the fit
// without one) when no lens term does clearly better.
PairEstimate BestLensFit(const PointMatches& matches, PictureSize first, bool swapped, double threshold,
                         const PairEstimate& plain);

// Two lenses of one rig differ by a few percent at the corners.
constexpr double kLargestFittedLens = 8.0;

}  // namespace align
