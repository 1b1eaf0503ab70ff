#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "align/PointMatch.h"

namespace align {

// The vertical position of a match in the second picture as the warp of
// the first picture puts it, in coordinates relative to the first
// picture's turn centre and divided by a scale (half its long side), so
// that every term has the same size:
//   y2 = zoom * (sin(turn)*x + cos(turn)*y) / (1 + g*x + h*y) + t
// with (x, y) a point of the first picture. The horizontal position is
// depth and is not modelled.
struct PairModel {
  enum Term { kTurn, kZoom, kKeystoneX, kKeystoneY, kOffset, kTerms };
  std::array<double, kTerms> term{0.0, 1.0, 0.0, 0.0, 0.0};

  double Predict(double x, double y) const;
};

// Which terms a fit may change; the others keep the values they enter with.
using FreeTerms = std::array<bool, PairModel::kTerms>;
constexpr FreeTerms kAllTerms{true, true, true, true, true};

struct PairModelFit {
  PairModel model;
  std::vector<std::size_t> inliers;  // indices into the matches
};

// Random samples of five matches solved in the model's linear form, the
// one with most matches within threshold (in the scaled units), then least
// squares of the model itself over those, twice, the inliers renewed
// between. Deterministic. Nothing when fewer than minInliers agree.
std::optional<PairModelFit> FitPairModel(const PointMatches& scaled, double threshold, std::size_t minInliers);

// Least squares of the free terms over the given matches (Gauss-Newton
// from the model given).
PairModel RefinePairModel(const PairModel& start, const PointMatches& scaled, const std::vector<std::size_t>& use,
                          const FreeTerms& free);

}  // namespace align
