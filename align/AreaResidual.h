#pragma once
#include "align/ComposerTerms.h"
#include "align/GreyPicture.h"
#include "align/PairEstimate.h"
#include "imaging/Warp.h"

namespace align {

// The vertical disparity the aligned pair keeps, measured by area and not
// by the matches the fit was made from (a fit built on wrong matches agrees
// with them): tiles of a grid over the second picture, each searched for in
// the first picture as placed by warp and shiftY, in two dimensions, by
// normalised correlation. The horizontal search spans the parallax the
// matches found (full-size pixels, low..high) and a margin; the vertical
// one kAreaSearch working pixels each way. A tile has a clear peak when it
// correlates well there and every place nearly as good lies in the same
// row (an edge or a repeated pattern leaves its column open, not its row).
// A tile whose clear peak lies on
// the window's top or bottom counts the window's edge, a lower bound of
// what it keeps, and so does every tile with no clear peak when too few
// find one (the placement itself is in doubt): the figure can say too
// much, not too little. Tiles with too little texture, or reaching outside
// either picture, are left out.
// In full-size pixels; corner regions by the tiles' centres, cornerMatches
// counting tiles. tiles: how many tiles were judged.
struct AreaMeasure {
  VerticalResidual residual;
  int tiles = 0;
  int unmatched = 0;  // of those, tiles with no clear peak
};

AreaMeasure MeasureAreaResidual(const GreyPicture& first, const GreyPicture& second, int divisor,
                                PictureSize firstSize, const imaging::Warp& warp, int shiftY, double parallaxLow,
                                double parallaxHigh);

// Working pixels searched above and below the predicted row.
constexpr int kAreaSearch = 16;

}  // namespace align
