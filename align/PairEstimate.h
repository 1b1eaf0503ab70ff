#pragma once
#include <array>
#include <cstddef>

#include "align/ComposerTerms.h"
#include "align/PointMatch.h"
#include "draw/Bitmap.h"
#include "imaging/Warp.h"

namespace align {

// Why a pair is not aligned; None when it is.
enum class PairRefusal {
  None,
  MissingPicture,    // a picture with no pixels
  NoMemory,          // the working copies could not be made
  TooFewFeatures,    // a flat picture
  TooFewInliers,     // too few matches, or too few that agree on one model
  TurnTooLarge,      // over kLargestTurn degrees: no hand-held pair needs it
  ZoomOutOfRange,    // outside kSmallestZoom..kLargestZoom percent
  KeystoneTooLarge,  // a keystone term beyond kLargestKeystone percent
  ResidualTooLarge,  // the 95th percentile left over kLargestResidual px
  // A keystone beyond kLargestPlainKeystone that the residual measured by
  // area does not confirm (or that could not be measured so).
  KeystoneUnconfirmed,
};

// Fewer matches than this, or fewer that agree, is no alignment.
constexpr std::size_t kMinMatches = 20;

constexpr double kLargestTurn = 10.0;       // degrees
constexpr double kSmallestZoom = 90.0;      // percent
constexpr double kLargestZoom = 110.0;      // percent
// A toe-in rig's wide lenses seeing a near subject can need a keystone of
// 10 to 20 %; no hand-held pair needs over 5 %. Beyond that the fit must be
// confirmed by area: wrong matches between a repeated pattern's twins agree
// on large keystones too.
constexpr double kLargestKeystone = 20.0;      // percent
constexpr double kLargestPlainKeystone = 5.0;  // percent
constexpr double kLargestResidual = 3.0;    // px, 95th percentile
// A term that moves no corner of the first picture by this much is left
// out (exactly neutral): it would resample the picture for nothing.
constexpr double kSmallestCornerMove = 0.25;  // px

// The vertical disparity left once the estimate is applied (its warp, the
// fraction of a pixel included, and its whole-pixel shift), in full-size
// pixels, over the matches within a loose gate of it (those placed to a
// fraction of a pixel, when there are enough):
// mean and 95th percentile of its magnitude, and the mean in each corner
// region (the outer third of the width and of the height): top left, top
// right, bottom left, bottom right. A region with no such match counts 0 (and 0 matches).
struct VerticalResidual {
  double mean = 0.0;
  double p95 = 0.0;
  std::array<double, 4> corner{};
  std::array<int, 4> cornerMatches{};
  double worstCorner = 0.0;
};

// A point of the scene at one end of the depth: where it lies in the
// second picture (full-size pixels) and its horizontal parallax there,
// the second picture's position minus the composed first's with no
// horizontal shift (negative: the first picture sees it further right).
struct DepthPoint {
  double x = 0.0;
  double y = 0.0;
  double parallax = 0.0;
};

// What the alignment found for a pair: the first picture's warp (turn,
// zoom, keystone; each exactly neutral when it moves no corner by
// kSmallestCornerMove), its placement (shiftX puts the nearest point on the
// stereo window, never in front; shiftY is the vertical fit to the whole
// pixel, and a warp that is more than a turn takes the fraction as its
// offsetY, unless it is below kSmallestCornerMove), the depth
// between the nearest point (99th percentile of nearness by area of a
// dense disparity map) and the farthest (1st), and how well it fits. Terms
// and figures are filled in as far as the estimate got, refused or not.
struct PairEstimate {
  imaging::Warp warp;
  int shiftX = 0;
  int shiftY = 0;
  // (nearest - farthest parallax) in percent of the 3D picture's width.
  double depthPercent = 0.0;
  DepthPoint nearest;
  DepthPoint farthest;
  // Whether the depth came from the dense map; otherwise from percentiles
  // of the matches' parallax (a map with too few valid pixels).
  bool denseDepth = false;
  // Measured by area over the aligned pair (see MeasureAreaResidual) when
  // areaTiles is at least 16; otherwise over the matches.
  VerticalResidual residual;
  // The matches' own residual (what residual is when not measured by area).
  VerticalResidual matchResidual;
  int areaTiles = 0;
  int matches = 0;
  int inliers = 0;
  PairRefusal refusal = PairRefusal::None;

  bool Aligned() const { return refusal == PairRefusal::None; }
};

// Measures a stereo pair: features matched, the warp and vertical shift
// fitted to their vertical disparity (robustly, then refitted on the
// matches that agree), small terms left out, the residual measured, and
// the depth and window taken from a dense disparity map of the aligned
// pair at reduced size. swapped: the first picture is the right eye's.
PairEstimate EstimatePair(const draw::Bitmap& first, const draw::Bitmap& second, bool swapped);

// The stage after matching, free of any picture: everything but the dense
// depth (the window and depth come from the matches' parallax).
// threshold: the largest vertical residual of a match that agrees, in
// full-size pixels.
PairEstimate PairFromMatches(const PointMatches& matches, PictureSize first, bool swapped, double threshold);

// Why a warp with this residual is not taken (None: it is). byArea: the
// residual was measured by area, which alone confirms a keystone beyond
// kLargestPlainKeystone.
PairRefusal RefusalOf(const imaging::Warp& warp, const VerticalResidual& residual, bool byArea);

// Where the composer puts a pixel of the first picture warped and shifted
// so, in the second picture's coordinates (a pure turn as
// ComposedPosition(angle) puts it).
Position WarpedPosition(double x1, double y1, PictureSize first, const imaging::Warp& warp, int shiftX, int shiftY);

}  // namespace align
