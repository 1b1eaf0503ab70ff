#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "align/PointMatch.h"

namespace align {

// A stereo pair's horizontal disparity changes with depth, so only the
// vertical position is fitted: y2 = a*x1 + b*y1 + t, with both y measured
// from the first picture's centre (cx, cy), a = s*sin(turn), b = s*cos(turn).
struct VerticalModel {
  double a = 0.0;
  double b = 1.0;
  double t = 0.0;
};

struct VerticalFit {
  VerticalModel model;
  std::vector<std::size_t> inliers;  // indices into the matches
};

// The same model with s = 1: what the composer's turn and shift can express.
struct TurnFit {
  double radians = 0.0;  // clockwise on screen (y grows downwards)
  double t = 0.0;
};

// Matches relative to the first picture's centre.
PointMatches Centred(const PointMatches& matches, double cx, double cy);

// Random samples of three matches, the model with most matches within
// threshold pixels, then least squares on those (twice, the inliers renewed
// between). Deterministic. Nothing when fewer than minInliers agree.
std::optional<VerticalFit> FitVertical(const PointMatches& centred, double threshold, std::size_t minInliers);

// Least squares of the turn and offset alone over the inliers, starting
// from the given turn.
TurnFit FitTurnOnly(const PointMatches& centred, const std::vector<std::size_t>& inliers, double startRadians);

}  // namespace align
