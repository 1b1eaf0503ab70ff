#pragma once
#include <vector>

#include "align/ComposerTerms.h"
#include "align/PairEstimate.h"

namespace align {

// One measure of vertical disparity (its magnitude, full-size pixels) at a
// place of the first picture.
struct ResidualSample {
  double x = 0.0;
  double y = 0.0;
  double magnitude = 0.0;
};

// The figures of a set of measures: mean, 95th percentile, and the mean in
// each corner region (see VerticalResidual).
VerticalResidual ResidualFigures(const std::vector<ResidualSample>& samples, PictureSize first);

// The value at the given share (0..1) of the sorted values; 0 for none.
double Quantile(std::vector<double> values, double share);

}  // namespace align
