#include "align/AlignFromMatches.h"

#include <algorithm>
#include <cmath>

#include "align/VerticalFit.h"

namespace align {
namespace {

constexpr double kPi = 3.141592653589793;
// Beyond this the keypad's shift and turn cannot hide a change of scale.
constexpr double kZoomTolerance = 0.003;
// A pair whose pictures differ more than this is no stereo pair.
constexpr double kLargestTurnDegrees = 20.0;
constexpr double kSmallestScale = 0.8;
// At least this share of the matches must agree on the fit: random matches
// between different scenes agree now and then, never by the hundred.
constexpr double kLeastAgreeingShare = 0.25;
// The near and far ends of the parallax: percentiles, because the extreme
// match is as likely an outlier as the nearest point.
constexpr double kNearShare = 0.02;
constexpr double kFarShare = 0.98;

double Quantile(std::vector<double>& values, double share) {
  const std::size_t at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

}  // namespace

AlignmentResult AlignFromMatches(const PointMatches& matches, PictureSize first, bool swapped, double threshold) {
  AlignmentResult result;
  if (matches.size() < kMinMatches) {
    result.refusal = Refusal::TooFewMatches;
    return result;
  }
  const PointMatches centred = Centred(matches, TurnCentreX(first), TurnCentreY(first));
  const std::size_t needed = std::max(
      kMinMatches, static_cast<std::size_t>(std::ceil(kLeastAgreeingShare * static_cast<double>(matches.size()))));
  const std::optional<VerticalFit> fit = FitVertical(centred, threshold, needed);
  result.refusal = Refusal::NoConsistentTurn;
  if (!fit) return result;
  const double scale = std::hypot(fit->model.a, fit->model.b);
  const double turn = std::atan2(fit->model.a, fit->model.b);
  if (scale < kSmallestScale || scale > 1.0 / kSmallestScale || std::fabs(turn) > kLargestTurnDegrees * kPi / 180) {
    return result;
  }

  Alignment alignment;
  alignment.zoom = scale;
  alignment.zoomDiffers = std::fabs(scale - 1.0) > kZoomTolerance;
  // The composer turns and shifts but never scales: the final fit is the
  // one it can express, whether or not the scales differ.
  const TurnFit exact = FitTurnOnly(centred, fit->inliers, turn);
  // A thousandth of a degree moves no pixel, and a fit of no turn must be
  // exactly 0, which the composer does not turn at all.
  alignment.angle = std::round(exact.radians * 180 / kPi * 1000) / 1000;
  if (alignment.angle == 0.0) alignment.angle = 0.0;  // no negative zero
  alignment.shiftY = static_cast<int>(std::lround(exact.t));

  // Horizontal parallax of each agreeing match with no horizontal shift.
  std::vector<double> parallax;
  parallax.reserve(fit->inliers.size());
  for (std::size_t i : fit->inliers) {
    const PointMatch& m = matches[i];
    parallax.push_back(m.x2 - ComposedPosition(m.x1, m.y1, first, alignment.angle, 0, 0).x);
  }
  const double nearest = Quantile(parallax, kNearShare);
  const double farthest = Quantile(parallax, kFarShare);
  // The stereo window: the nearest point at zero parallax, everything else
  // behind it. The first picture as the left eye sees near points further
  // right than the right eye, so it moves left by the nearest parallax;
  // as the right eye, mirrored.
  alignment.shiftX = swapped ? static_cast<int>(std::ceil(farthest)) : static_cast<int>(std::floor(nearest));
  alignment.depthPercent = (farthest - nearest) * 100.0 / CompositeWidth(first, alignment.angle);

  result.alignment = alignment;
  result.refusal = Refusal::None;
  return result;
}

}  // namespace align
