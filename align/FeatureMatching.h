#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "align/ComposerTerms.h"
#include "align/GreyPicture.h"
#include "align/MutualMatches.h"
#include "align/PointMatch.h"

namespace align {

// One picture's features: positions in working pixels and their binary
// descriptors, bytes a row.
struct FeaturePoints {
  std::vector<float> x, y;
  std::vector<std::uint8_t> descriptors;
  int bytes = 0;

  int Count() const { return static_cast<int>(x.size()); }
  Descriptors Rows() const { return {descriptors.data(), Count(), bytes}; }
};

struct FeatureMatching {
  int firstFeatures = 0;
  int secondFeatures = 0;
  // Which first and second feature each match pairs, in the same order.
  MatchPairs pairs;
  PointMatches matches;
  FeaturePoints first, second;
};

// Features of both working copies (the pictures reduced by divisor),
// matched both ways; a match is kept only when each is the other's best
// and clearly better than the runner-up. Each match is then placed to a
// fraction of a pixel by correlation where the patches allow (refined),
// and given in full-size pixels.
FeatureMatching MatchFeatures(const GreyPicture& first, const GreyPicture& second, int divisor);

// Where a model puts a point of the first picture in the second, in
// full-size pixels.
using Prediction = std::function<Position(double x, double y)>;

// The second, guided round: the features found are matched again, each
// first feature only among the second's within band full-size pixels of
// the row predict gives it and at a parallax within parallaxLow..High
// (full-size pixels) of the column, and placed as MatchFeatures places them.
PointMatches GuidedMatches(const FeatureMatching& found, const GreyPicture& first, const GreyPicture& second,
                           int divisor, const Prediction& predict, double band, double parallaxLow,
                           double parallaxHigh);

// Long enough for features every few pixels of a camera picture, short
// enough to find them in a fraction of a second.
constexpr int kWorkingSide = 2400;

// The whole factor that brings a long side nearest kWorkingSide: the
// working copy's long side lies between about 1700 and 3400 pixels (or is
// the picture's own when shorter).
int WorkingDivisor(int longSide);

}  // namespace align
