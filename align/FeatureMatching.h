#pragma once
#include "align/PointMatch.h"
#include "draw/Bitmap.h"

namespace align {

struct FeatureMatching {
  int firstFeatures = 0;
  int secondFeatures = 0;
  PointMatches matches;
};

// Features of both pictures, found on grey copies reduced to a long side of
// at most kWorkingSide, matched both ways; a match is kept only when each is
// the other's best and clearly better than the runner-up.
FeatureMatching MatchFeatures(const draw::Bitmap& first, const draw::Bitmap& second);

constexpr int kWorkingSide = 2400;

}  // namespace align
