#include <algorithm>
#include <cmath>
#include <vector>

#include "align/PairEstimate.h"
#include "align/PairModel.h"
#include "align/ResidualFigures.h"

namespace align {
namespace {

constexpr double kPi = 3.141592653589793;
// At least this share of the matches must agree on the fit: random matches
// between different scenes agree now and then, never by the hundred.
constexpr double kLeastAgreeingShare = 0.25;
// The residual is measured over the matches within this many pixels of
// the final model (or the fit's gate, when wider): loose, so that it shows
// how far rows really are apart (the refusal looks for 3 px) while wrong
// matches, anywhere in the frame, seldom fall inside.
constexpr double kResidualGate = 12.0;
// The residual is a property of the alignment, not of the detector: it is
// measured on the matches placed to a fraction of a pixel, when there are
// enough of them.
constexpr std::size_t kLeastFineMatches = 50;
// Sparse ends of the depth (when no dense map is made): percentiles,
// because the extreme match is as likely an outlier as the nearest point.
constexpr double kNearShare = 0.99;
constexpr double kFarShare = 0.01;

// Inverse of the warp's keystone coefficient: the percent by which the
// edge at +half exceeds the edge at -half, for e = coefficient * half.
double PercentOf(double e) { return (1.0 + e) / (1.0 - e) * 100.0 - 100.0; }

imaging::Warp WarpOf(const PairModel& model, PictureSize first, double scale) {
  const auto& q = model.term;
  imaging::Warp warp;
  warp.angle = q[PairModel::kTurn] * 180.0 / kPi;
  warp.zoom = q[PairModel::kZoom] * 100.0;
  warp.keystoneH = PercentOf(-q[PairModel::kKeystoneX] / scale * first.width / 2.0);
  warp.keystoneV = PercentOf(q[PairModel::kKeystoneY] / scale * first.height / 2.0);
  return warp;
}

// The largest distance a corner of the first picture moves under the warp.
double LargestCornerMove(const imaging::Warp& warp, PictureSize first) {
  double largest = 0.0;
  for (const double sx : {-0.5, 0.5}) {
    for (const double sy : {-0.5, 0.5}) {
      const imaging::Offset from{sx * first.width, sy * first.height};
      imaging::Offset to;
      if (!imaging::WarpedOffset(warp, first.width, first.height, from, to)) return 1e9;
      largest = std::max(largest, std::hypot(to.x - from.x, to.y - from.y));
    }
  }
  return largest;
}

// Each term on its own, as the warp would apply it.
imaging::Warp TermAlone(const imaging::Warp& warp, int term) {
  imaging::Warp alone;
  if (term == PairModel::kTurn) alone.angle = warp.angle;
  if (term == PairModel::kZoom) alone.zoom = warp.zoom;
  if (term == PairModel::kKeystoneX) alone.keystoneH = warp.keystoneH;
  if (term == PairModel::kKeystoneY) alone.keystoneV = warp.keystoneV;
  return alone;
}

constexpr double kNeutral[PairModel::kTerms] = {0.0, 1.0, 0.0, 0.0, 0.0};

double Rounded(double value, double step) {
  const double r = std::round(value / step) * step;
  return r == 0.0 ? 0.0 : r;  // no negative zero
}

VerticalResidual ResidualOf(const std::vector<double>& residual, const PointMatches& matches,
                            const std::vector<std::size_t>& used, PictureSize first) {
  std::vector<ResidualSample> samples;
  samples.reserve(used.size());
  for (std::size_t k = 0; k < used.size(); ++k) {
    samples.push_back({matches[used[k]].x1, matches[used[k]].y1, std::fabs(residual[k])});
  }
  return ResidualFigures(samples, first);
}

}  // namespace

PairRefusal RefusalOf(const imaging::Warp& warp, const VerticalResidual& residual, bool byArea) {
  if (std::fabs(warp.angle) > kLargestTurn) return PairRefusal::TurnTooLarge;
  if (warp.zoom < kSmallestZoom || warp.zoom > kLargestZoom) return PairRefusal::ZoomOutOfRange;
  const double keystone = std::max(std::fabs(warp.keystoneV), std::fabs(warp.keystoneH));
  if (keystone > kLargestKeystone) return PairRefusal::KeystoneTooLarge;
  if (residual.p95 > kLargestResidual) {
    return keystone > kLargestPlainKeystone ? PairRefusal::KeystoneUnconfirmed : PairRefusal::ResidualTooLarge;
  }
  if (keystone > kLargestPlainKeystone && !byArea) return PairRefusal::KeystoneUnconfirmed;
  return PairRefusal::None;
}

Position WarpedPosition(double x1, double y1, PictureSize first, const imaging::Warp& warp, int shiftX, int shiftY) {
  if (warp.IsPureTurn()) return ComposedPosition(x1, y1, first, warp.angle, shiftX, shiftY);
  const double cx = TurnCentreX(first), cy = TurnCentreY(first);
  imaging::Offset to;
  if (!imaging::WarpedOffset(warp, first.width, first.height, {x1 - cx, y1 - cy}, to)) return {1e9, 1e9};
  // Placed as a turned layer is: its column walk starts one step in.
  return {to.x + cx - 1 + shiftX, to.y + cy + shiftY};
}

PairEstimate PairFromMatches(const PointMatches& matches, PictureSize first, bool swapped, double threshold) {
  PairEstimate estimate;
  estimate.matches = static_cast<int>(matches.size());
  estimate.refusal = PairRefusal::TooFewInliers;
  if (matches.size() < kMinMatches || first.width <= 0 || first.height <= 0) return estimate;

  // Relative to the turn centre and scaled to about +-1.
  const double cx = TurnCentreX(first), cy = TurnCentreY(first);
  const double scale = std::max(first.width, first.height) / 2.0;
  PointMatches scaled;
  scaled.reserve(matches.size());
  for (const PointMatch& m : matches) {
    scaled.push_back({(m.x1 - cx) / scale, (m.y1 - cy) / scale, (m.x2 - cx) / scale, (m.y2 - cy) / scale});
  }
  const std::size_t needed = std::max(
      kMinMatches, static_cast<std::size_t>(std::ceil(kLeastAgreeingShare * static_cast<double>(matches.size()))));
  const std::optional<PairModelFit> fit = FitPairModel(scaled, threshold / scale, needed);
  if (!fit) return estimate;
  estimate.inliers = static_cast<int>(fit->inliers.size());

  // Terms too small to move a corner by a quarter pixel become exactly
  // neutral, and the others are refitted without them.
  PairModel model = fit->model;
  FreeTerms free = kAllTerms;
  for (int round = 0; round < PairModel::kOffset; ++round) {
    const imaging::Warp warp = WarpOf(model, first, scale);
    bool dropped = false;
    for (int term = 0; term < PairModel::kOffset; ++term) {
      if (!free[term] || LargestCornerMove(TermAlone(warp, term), first) >= kSmallestCornerMove) continue;
      free[term] = false;
      model.term[term] = kNeutral[term];
      dropped = true;
    }
    if (!dropped) break;
    model = RefinePairModel(model, scaled, fit->inliers, free);
  }

  imaging::Warp warp = WarpOf(model, first, scale);
  // Steps far below what moves a pixel, so that a printed value is the
  // value applied; a dropped term stays exactly neutral.
  warp.angle = free[PairModel::kTurn] ? Rounded(warp.angle, 0.001) : 0.0;
  warp.zoom = free[PairModel::kZoom] ? Rounded(warp.zoom, 0.001) : 100.0;
  warp.keystoneH = free[PairModel::kKeystoneX] ? Rounded(warp.keystoneH, 0.001) : 0.0;
  warp.keystoneV = free[PairModel::kKeystoneY] ? Rounded(warp.keystoneV, 0.001) : 0.0;
  // The composer places the layer by whole pixels; a warp that resamples
  // anyway takes the rest, when it moves anything by a quarter pixel.
  const double offset = model.term[PairModel::kOffset] * scale;
  estimate.shiftY = static_cast<int>(std::lround(offset));
  const double fraction = offset - estimate.shiftY;
  if (!warp.IsPureTurn() && std::fabs(fraction) >= kSmallestCornerMove) warp.offsetY = Rounded(fraction, 0.001);
  estimate.warp = warp;

  // The residual of the model as applied, over the matches near it.
  std::vector<std::size_t> used;
  std::vector<double> residual;
  std::vector<double> parallax;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const Position p = WarpedPosition(matches[i].x1, matches[i].y1, first, warp, 0, estimate.shiftY);
    const double r = matches[i].y2 - p.y;
    if (std::fabs(r) > std::max(kResidualGate, 2.0 * threshold)) continue;
    used.push_back(i);
    residual.push_back(r);
    parallax.push_back(matches[i].x2 - p.x);
  }
  std::vector<std::size_t> fine;
  std::vector<double> fineResidual;
  for (std::size_t k = 0; k < used.size(); ++k) {
    if (!matches[used[k]].refined) continue;
    fine.push_back(used[k]);
    fineResidual.push_back(residual[k]);
  }
  estimate.residual = fine.size() >= kLeastFineMatches ? ResidualOf(fineResidual, matches, fine, first)
                                                       : ResidualOf(residual, matches, used, first);

  // The window from the matches: the nearest point at zero parallax. The
  // left eye's picture first sees near points further right (negative
  // parallax); the right eye's first, mirrored.
  const double nearest = Quantile(parallax, swapped ? kNearShare : 1.0 - kNearShare);
  const double farthest = Quantile(parallax, swapped ? kFarShare : 1.0 - kFarShare);
  estimate.nearest.parallax = nearest;
  estimate.farthest.parallax = farthest;
  estimate.shiftX = swapped ? static_cast<int>(std::ceil(nearest)) : static_cast<int>(std::floor(nearest));
  estimate.depthPercent =
      std::fabs(nearest - farthest) * 100.0 / imaging::WarpedSize(warp, first.width, first.height).first;

  estimate.matchResidual = estimate.residual;
  estimate.refusal = RefusalOf(warp, estimate.residual, false);
  return estimate;
}

}  // namespace align
