#pragma once
#include "align/PointMatch.h"
#include "draw/Bitmap.h"

namespace align {

struct FeatureMatching {
  int firstFeatures = 0;
  int secondFeatures = 0;
  PointMatches matches;
};

// Features of both pictures, found on grey copies reduced by a whole factor
// to a long side near kWorkingSide, matched both ways; a match is kept only
// when each is the other's best and clearly better than the runner-up.
FeatureMatching MatchFeatures(const draw::Bitmap& first, const draw::Bitmap& second);

// Long enough for features every few pixels of a camera picture, short
// enough to find them in a fraction of a second.
constexpr int kWorkingSide = 2400;

// The whole factor that brings a long side nearest kWorkingSide: the
// working copy's long side lies between about 1700 and 3400 pixels (or is
// the picture's own when shorter).
int WorkingDivisor(int longSide);

}  // namespace align
