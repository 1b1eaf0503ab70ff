#include <algorithm>
#include <cmath>
#include <exception>
#include <future>

#include "align/AreaResidual.h"
#include "align/DenseParallax.h"
#include "align/FeatureMatching.h"
#include "align/GreyPicture.h"
#include "align/LensFit.h"
#include "align/PairEstimate.h"

namespace align {
namespace {

// How far, in pixels of the reduced working copy, a match may lie from the
// fitted row and still agree: feature positions from the coarser levels of
// the detector's pyramid are good to about a pixel.
constexpr double kWorkingThreshold = 1.5;
// The guided round's band about the predicted row, working pixels: wider
// than what a right model leaves, narrower than a board's square.
constexpr double kGuidedBand = 6.0;
constexpr double kGuidedParallaxMargin = 0.25;
// How much more residual (working pixels) the guided round's fit may keep.
constexpr double kGuidedTolerance = 0.1;
// A lens term must lower the residual by area by this share: less is
// the measure's own noise.
constexpr double kLeastLensGain = 0.1;
// The matches' p95 (working pixels) above which a lens term is tried:
// right fits of hand-held pairs leave a third to a half of this.
constexpr double kLensWorthTrying = 0.75;
// Fewer textured tiles than this measure too little of the frame to judge
// the alignment by area.
constexpr int kLeastAreaTiles = 16;

// Refusals the area's residual may lift or confirm; the others stand on
// the fit's terms alone.
bool Measurable(PairRefusal refusal) {
  return refusal == PairRefusal::None || refusal == PairRefusal::ResidualTooLarge ||
         refusal == PairRefusal::KeystoneUnconfirmed;
}

}  // namespace

PairEstimate EstimatePair(const draw::Bitmap& first, const draw::Bitmap& second, bool swapped) {
  PairEstimate estimate;
  if (first.PixelCount() == 0 || second.PixelCount() == 0) {
    estimate.refusal = PairRefusal::MissingPicture;
    return estimate;
  }
  try {
    // One factor for both, so that the same feature has the same size in
    // each; the same working copies serve the dense map.
    const int longSide = std::max({first.Width(), first.Height(), second.Width(), second.Height()});
    const int divisor = WorkingDivisor(longSide);
    std::future<GreyPicture> secondCopy =
        std::async(std::launch::async, [&second, divisor] { return ReducedGrey(second, divisor); });
    const GreyPicture one = ReducedGrey(first, divisor);
    const GreyPicture two = secondCopy.get();
    const FeatureMatching found = MatchFeatures(one, two, divisor);
    if (std::min(found.firstFeatures, found.secondFeatures) < static_cast<int>(kMinMatches)) {
      estimate.refusal = PairRefusal::TooFewFeatures;
      return estimate;
    }
    const double threshold = kWorkingThreshold * divisor;
    const PictureSize size{first.Width(), first.Height()};
    estimate = PairFromMatches(found.matches, size, swapped, threshold);
    const PointMatches* used = &found.matches;
    // The second round searches each feature's partner only near the row
    // the first model predicts: twins of a repeated pattern elsewhere no
    // longer spoil the ratio test, so the scene's other features take part.
    PointMatches guided;
    if (estimate.inliers > 0) {
      const imaging::Warp warp = estimate.warp;
      const int shiftY = estimate.shiftY;
      // Within the depth the first round's matches span, and a margin.
      const double low = std::min(estimate.farthest.parallax, estimate.nearest.parallax);
      const double high = std::max(estimate.farthest.parallax, estimate.nearest.parallax);
      const double margin = kGuidedParallaxMargin * (high - low) + kGuidedBand * divisor;
      guided = GuidedMatches(
          found, one, two, divisor, [&](double x, double y) { return WarpedPosition(x, y, size, warp, 0, shiftY); },
          kGuidedBand * divisor, low - margin, high + margin);
      PairEstimate second = PairFromMatches(guided, size, swapped, threshold);
      // Taken when more matches agree on it and they agree as closely: a
      // band lets wrong matches near the predicted row in too.
      if (second.inliers > estimate.inliers &&
          second.residual.p95 <= estimate.residual.p95 + kGuidedTolerance * divisor) {
        estimate = second;
        used = &guided;
      }
    }
    // The residual printed and judged is the one measured by area: a fit
    // built on wrong matches agrees with them. Too few textured tiles
    // leave the matches' figure, which confirms no large keystone.
    if (estimate.inliers > 0 && Measurable(estimate.refusal)) {
      auto byArea = [&](const PairEstimate& e) {
        return MeasureAreaResidual(one, two, divisor, size, e.warp, e.shiftY, e.farthest.parallax,
                                   e.nearest.parallax);
      };
      AreaMeasure area = byArea(estimate);
      // Two lenses of a rig differ: a lens term is taken where it leaves
      // less by area, not only by the matches it was fitted to. Only a fit
      // that leaves more than a right one does is worth the scan's refits.
      const PairEstimate lensed = estimate.matchResidual.p95 > kLensWorthTrying * divisor
                                      ? BestLensFit(*used, size, swapped, threshold, estimate)
                                      : estimate;
      if (lensed.warp.lens != 0.0 && Measurable(lensed.refusal)) {
        const AreaMeasure lensArea = byArea(lensed);
        if (lensArea.tiles >= kLeastAreaTiles &&
            (area.tiles < kLeastAreaTiles || lensArea.residual.p95 < (1.0 - kLeastLensGain) * area.residual.p95)) {
          estimate = lensed;
          area = lensArea;
        }
      }
      estimate.areaTiles = area.tiles;
      if (area.tiles >= kLeastAreaTiles) {
        estimate.residual = area.residual;
        estimate.refusal = RefusalOf(estimate.warp, area.residual, true);
      }
    }
    if (!estimate.Aligned()) return estimate;

    const std::optional<DenseEnds> dense =
        MeasureDenseParallax(one, two, divisor, size, estimate.warp, estimate.shiftY, swapped,
                             estimate.farthest.parallax, estimate.nearest.parallax);
    if (!dense) return estimate;
    estimate.denseDepth = true;
    estimate.nearest = dense->nearest;
    estimate.farthest = dense->farthest;
    // The nearest point on the window, never in front of it.
    estimate.shiftX = swapped ? static_cast<int>(std::ceil(estimate.nearest.parallax))
                              : static_cast<int>(std::floor(estimate.nearest.parallax));
    estimate.depthPercent = std::fabs(estimate.nearest.parallax - estimate.farthest.parallax) * 100.0 /
                            imaging::WarpedSize(estimate.warp, size.width, size.height).first;
  } catch (const std::exception&) {
    // OpenCV reports memory it cannot have with its own exception.
    estimate.refusal = PairRefusal::NoMemory;
  }
  return estimate;
}

}  // namespace align
