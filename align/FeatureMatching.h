#pragma once
#include "align/GreyPicture.h"
#include "align/PointMatch.h"

namespace align {

struct FeatureMatching {
  int firstFeatures = 0;
  int secondFeatures = 0;
  PointMatches matches;
};

// Features of both working copies (the pictures reduced by divisor),
// matched both ways; a match is kept only when each is the other's best
// and clearly better than the runner-up. Each match is then placed to a
// fraction of a pixel by correlation where the patches allow (refined),
// and given in full-size pixels.
FeatureMatching MatchFeatures(const GreyPicture& first, const GreyPicture& second, int divisor);

// Long enough for features every few pixels of a camera picture, short
// enough to find them in a fraction of a second.
constexpr int kWorkingSide = 2400;

// The whole factor that brings a long side nearest kWorkingSide: the
// working copy's long side lies between about 1700 and 3400 pixels (or is
// the picture's own when shorter).
int WorkingDivisor(int longSide);

}  // namespace align
