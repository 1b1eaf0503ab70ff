#pragma once
#include <utility>

#include "draw/Rect.h"

namespace imaging {

// The centre a picture is turned and warped about, on each axis: half the
// side, rounded up. The turn, the warp, the composer's placement and the
// aligner all take it from here.
constexpr int TurnCentre(int side) { return side / 2 + side % 2; }

// The geometry one resampling pass gives the first picture, about its turn
// centre. Forward, a point s of the picture (relative to the centre) is
// first freed of its lens's radial distortion, then put in perspective,
// then zoomed, then turned:
//   s = p * (1 + lens/100 * |p|^2 / D^2)  lens (p solved from s), D half the
//                                          picture's diagonal
//   k = p / (1 + g*p.x + h*p.y)       keystone
//   q = turn(angle) of (zoom/100 * k)   clockwise on screen for angle > 0
//       + (0, offsetY)                   then moved down
// with g and h chosen from the two keystone percentages:
//   keystoneV: the top edge becomes keystoneV % wider than the bottom edge
//              (negative: narrower); a pitch of the camera.
//   keystoneH: the right edge becomes keystoneH % taller than the left edge
//              (negative: shorter); a yaw of the camera.
// zoom is in percent: 101 makes everything in the picture 1 % larger.
// offsetY, in pixels, is the fraction of a pixel a whole-pixel placement
// cannot give; it is the resampling's own and rides along with it.
// lens, in percent, is where a point at the corner's distance is sampled
// from: that much further out (positive: undoes a pincushion, the middle
// grows against the edges) or further in (negative: undoes a barrel). It is
// a ratio, the same at any scale of the picture, and defined in the
// resampling's direction so that the pass needs no root per pixel.
struct Warp {
  double angle = 0.0;      // degrees
  double zoom = 100.0;     // percent
  double keystoneV = 0.0;  // percent
  double keystoneH = 0.0;  // percent
  double offsetY = 0.0;    // pixels, down positive
  double lens = 0.0;       // percent at the corner's distance

  // A turn alone (any angle, 0 included): done by the turn itself, pixel
  // for pixel as it always was, and the turn has no place for a fraction
  // of a pixel: offsetY is ignored.
  bool IsPureTurn() const { return zoom == 100.0 && keystoneV == 0.0 && keystoneH == 0.0 && lens == 0.0; }
  // The vertical offset the warp applies: none for a pure turn.
  double AppliedOffsetY() const { return IsPureTurn() ? 0.0 : offsetY; }
};

// The perspective coefficients of the keystone terms for a picture of the
// given size: the g and h above, in 1/pixel.
double KeystoneXCoefficient(double keystoneH, int width);
double KeystoneYCoefficient(double keystoneV, int height);

// The lens's coefficient on |p|^2 for a picture of the given size (a in
// s = p * (1 + a*|p|^2)), in 1/pixel^2.
double LensCoefficient(double lens, int width, int height);

// Where the warp puts a point of the picture: both relative to the centre
// (TurnCentre of each side), in pixels, offsetY included. Undefined
// (nothing) for a point on or beyond the perspective's horizon, or beyond
// where a negative lens folds back.
struct Offset {
  double x = 0.0;
  double y = 0.0;
};
bool WarpedOffset(const Warp& warp, int width, int height, Offset from, Offset& to);

// The size of the warped picture: as the turn grows to its bounding box
// (twice the largest half-extent, truncated, plus 2 on each axis), the warp
// grows to the bounding box of its four warped corners (offsetY moves
// them). A pure turn gives the turn's own size.
std::pair<int, int> WarpedSize(const Warp& warp, int width, int height);

// The inverse warp for one destination: for destination pixel (i, j), the
// source position relative to the source centre. Columns are offset as the
// turn offsets them (column i at i + 1 - the destination's centre), so that
// a warp near a pure turn lies where the turn lies.
class WarpMap {
 public:
  WarpMap(const Warp& warp, int sourceWidth, int sourceHeight, int destWidth, int destHeight);
  // False for a destination pixel whose source lies beyond the horizon.
  bool SourceOffset(int i, int j, double& u, double& v) const { return SourceAt(i + 1 - cxD_, j - cyD_, u, v); }
  // The same for any point of the destination, relative to its centre as
  // above (before the vertical offset is taken back).
  bool SourceAt(double x, double placedY, double& u, double& v) const {
    const double y = placedY - offsetY_;
    const double w = w0_ + wx_ * x + wy_ * y;
    if (!(w > 0)) return false;
    const double pu = (ux_ * x + uy_ * y) / w, pv = (vx_ * x + vy_ * y) / w;
    // The lens's polynomial; exactly 1 with no lens, and no sample past its
    // fold, where it would turn back into the picture.
    const double squared = pu * pu + pv * pv;
    if (fold_ * squared > 1.0) return false;
    const double radial = 1.0 + lens_ * squared;
    u = pu * radial;
    v = pv * radial;
    return true;
  }
  int SourceCentreX() const { return cxS_; }
  int SourceCentreY() const { return cyS_; }

 private:
  int cxD_, cyD_, cxS_, cyS_;
  double offsetY_;
  double ux_, uy_, vx_, vy_, w0_, wx_, wy_;
  double lens_, fold_;
};

// The source pixels a window of the destination can read (the turn's and
// the warp's samples with their right and lower neighbours): the bounding
// box of the window's edge mapped back, a couple of pixels wider for the
// rounding of the running positions, within the source. The map is
// continuous and one to one on the part it places, so the edge bounds the
// inside; a window that reaches past the horizon or the fold takes the
// whole source.
draw::Rect SourceFootprint(const WarpMap& map, draw::Size source, const draw::Rect& window);

}  // namespace imaging
