/*
 * Fits a radial lens term into a pair estimate. PairWithLens maps each first-picture match point
 * through a warp holding only the lens term, about the turn centre, refits the other terms on
 * those points and judges the refusal again. BestLensFit scores lens values by the residual p95
 * that PairWithLens leaves: a coarse scan, then finer steps about the best.
 */
#include "align/LensFit.h"

#include <cmath>

namespace align {
namespace {

// A lens term must lower the matches' residual p95 by this share to be
// tried by area at all: a few hundredths are the fit's own noise.
constexpr double kLeastGain = 0.1;

// No inliers scores 1e9, so such a fit never beats one that has inliers.
double Score(const PairEstimate& e) { return e.inliers > 0 ? e.residual.p95 : 1e9; }

}  // namespace

PairEstimate PairWithLens(const PointMatches& matches, PictureSize first, bool swapped, double threshold,
                          double lens) {
  imaging::Warp alone;
  alone.lens = lens;
  const double cx = TurnCentreX(first), cy = TurnCentreY(first);
  PointMatches freed;
  freed.reserve(matches.size());
  for (const PointMatch& m : matches) {
    imaging::Offset to;
    // A match the warp cannot map is left out of the refit.
    if (!imaging::WarpedOffset(alone, first.width, first.height, {m.x1 - cx, m.y1 - cy}, to)) continue;
    freed.push_back({to.x + cx, to.y + cy, m.x2, m.y2, m.refined});
  }
  PairEstimate e = PairFromMatches(freed, first, swapped, threshold);
  e.warp.lens = lens;
  e.refusal = RefusalOf(e.warp, e.residual, false);
  return e;
}

PairEstimate BestLensFit(const PointMatches& matches, PictureSize first, bool swapped, double threshold,
                         const PairEstimate& plain) {
  // A coarse scan, then halving steps about the best.
  double bestLens = 0.0, bestScore = Score(plain);
  // Tries -8, -6, …, 8; zero is skipped because plain already scores it.
  for (double lens = -kLargestFittedLens; lens <= kLargestFittedLens; lens += 2.0) {
    if (lens == 0.0) continue;
    const double s = Score(PairWithLens(matches, first, swapped, threshold, lens));
    if (s < bestScore) {
      bestScore = s;
      bestLens = lens;
    }
  }
  if (bestLens == 0.0) return plain;
  // Steps 1, 0.5, 0.25 and 0.125; the loop ends when the step halves to 0.0625.
  for (double step = 1.0; step >= 0.1; step /= 2.0) {
    for (const double lens : {bestLens - step, bestLens + step}) {
      if (std::fabs(lens) > kLargestFittedLens || std::fabs(lens) < 0.05) continue;
      const double s = Score(PairWithLens(matches, first, swapped, threshold, lens));
      if (s < bestScore) {
        bestScore = s;
        bestLens = lens;
      }
    }
  }
  bestLens = std::round(bestLens * 10.0) / 10.0;
  // Example: a plain p95 of 2.0 px keeps plain unless the best score is at most 1.8.
  if (bestLens == 0.0 || bestScore > (1.0 - kLeastGain) * Score(plain)) return plain;
  // The fit is redone at the rounded lens, so its score can differ from bestScore.
  return PairWithLens(matches, first, swapped, threshold, bestLens);
}

}  // namespace align
