#include "imaging/Warp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "imaging/RotateFilter.h"
#include "imaging/Truncate.h"

namespace imaging {
namespace {

// The perspective coefficient that makes the edge at +half `ratio` times
// the edge at -half: 1 / (1 + c*half) = ratio / (1 - c*half).
double Coefficient(double percent, int side) {
  if (side <= 0) return 0.0;
  const double ratio = 1.0 + percent / 100.0;
  return (2.0 / side) * (ratio - 1.0) / (ratio + 1.0);
}

// The angle as the turn takes it (brought into [0, 360)).
double Radians(double angle) { return CRotateFilter(angle, 0).m_radians; }

}  // namespace

double KeystoneXCoefficient(double keystoneH, int width) { return -Coefficient(keystoneH, width); }
double KeystoneYCoefficient(double keystoneV, int height) { return Coefficient(keystoneV, height); }

double LensCoefficient(double lens, int width, int height) {
  const double halfDiagonalSquared = (static_cast<double>(width) * width + static_cast<double>(height) * height) / 4.0;
  if (lens == 0.0 || !(halfDiagonalSquared > 0)) return 0.0;
  return lens / 100.0 / halfDiagonalSquared;
}

namespace {

// The lens undone: p from s = p * (1 + a*|p|^2), by Newton on the radius
// (|s| = r + a*r^3 rises while 1 + 3*a*r^2 > 0). False past the fold.
bool WithoutLens(double a, Offset& point) {
  if (a == 0.0) return true;
  const double s = std::hypot(point.x, point.y);
  if (s == 0.0) return true;
  if (a < 0 && s >= 2.0 / (3.0 * std::sqrt(-3.0 * a))) return false;  // beyond the largest |s| reached
  double r = s;
  for (int step = 0; step < 30; ++step) {
    const double f = r + a * r * r * r - s, slope = 1.0 + 3.0 * a * r * r;
    if (!(slope > 0)) return false;
    const double next = r - f / slope;
    if (std::fabs(next - r) < 1e-12 * s) {
      r = next;
      break;
    }
    r = next;
  }
  point.x *= r / s;
  point.y *= r / s;
  return true;
}

}  // namespace

bool WarpedOffset(const Warp& warp, int width, int height, Offset from, Offset& to) {
  if (!WithoutLens(LensCoefficient(warp.lens, width, height), from)) return false;
  const double g = KeystoneXCoefficient(warp.keystoneH, width);
  const double h = KeystoneYCoefficient(warp.keystoneV, height);
  const double w = 1.0 + g * from.x + h * from.y;
  if (!(w > 0)) return false;
  const double z = warp.zoom / 100.0;
  const double kx = z * from.x / w, ky = z * from.y / w;
  const double r = Radians(warp.angle);
  const double c = std::cos(r), s = std::sin(r);
  to = Offset{c * kx - s * ky, s * kx + c * ky + warp.AppliedOffsetY()};
  return true;
}

std::pair<int, int> WarpedSize(const Warp& warp, int width, int height) {
  if (warp.IsPureTurn() || width == 0 || height == 0) return CRotateFilter(warp.angle, 0).GetOutputSize(width, height);
  long long halfX = 0, halfY = 0;
  for (const double sx : {-0.5, 0.5}) {
    for (const double sy : {-0.5, 0.5}) {
      Offset to;
      // A corner beyond the horizon has no place: the warp is meaningless
      // there, and the output keeps at least the picture's own size.
      if (!WarpedOffset(warp, width, height, {sx * width, sy * height}, to)) continue;
      auto magnitude = [](double v) {
        return std::llabs(static_cast<long long>(TruncToInt(std::clamp(v, -1e9, 1e9))));
      };
      halfX = std::max(halfX, magnitude(to.x));
      halfY = std::max(halfY, magnitude(to.y));
    }
  }
  auto side = [](long long half) { return static_cast<int>(std::min<long long>(2 * half + 2, INT_MAX)); };
  return {side(halfX), side(halfY)};
}

WarpMap::WarpMap(const Warp& warp, int sourceWidth, int sourceHeight, int destWidth, int destHeight)
    : cxD_(TurnCentre(destWidth)),
      cyD_(TurnCentre(destHeight)),
      cxS_(TurnCentre(sourceWidth)),
      cyS_(TurnCentre(sourceHeight)),
      offsetY_(warp.AppliedOffsetY()) {
  // The forward warp inverted: moved back up, turned back, unzoomed, then the perspective
  // undone, p = k / (1 - g*k.x - h*k.y); all over one denominator.
  const double r = Radians(warp.angle);
  const double c = std::cos(r), s = std::sin(r);
  const double g = KeystoneXCoefficient(warp.keystoneH, sourceWidth);
  const double h = KeystoneYCoefficient(warp.keystoneV, sourceHeight);
  ux_ = c;
  uy_ = s;
  vx_ = -s;
  vy_ = c;
  w0_ = warp.zoom / 100.0;
  wx_ = -g * c + h * s;
  wy_ = -g * s - h * c;
  lens_ = LensCoefficient(warp.lens, sourceWidth, sourceHeight);
  // The polynomial's radius rises while 1 + 3*a*r^2 > 0.
  fold_ = lens_ < 0 ? -3.0 * lens_ : 0.0;
}

draw::Rect SourceFootprint(const WarpMap& map, draw::Size source, const draw::Rect& window) {
  const draw::Rect whole{0, 0, source.width, source.height};
  if (window.IsEmpty()) return draw::Rect{};
  double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
  bool placedAll = true;
  const auto take = [&](int i, int j) {
    double u = 0, v = 0;
    if (!map.SourceOffset(i, j, u, v)) {
      placedAll = false;
      return;
    }
    lowX = std::min(lowX, u);
    highX = std::max(highX, u);
    lowY = std::min(lowY, v);
    highY = std::max(highY, v);
  };
  for (int i = window.left; i < window.right; ++i) {
    take(i, window.top);
    take(i, window.bottom - 1);
  }
  for (int j = window.top; j < window.bottom; ++j) {
    take(window.left, j);
    take(window.right - 1, j);
  }
  if (!placedAll) return whole;
  // Positions far outside read nothing; clamped, their truncation is defined.
  const auto column = [&](double offset, double centre) {
    return static_cast<int>(std::floor(std::clamp(centre + offset, -1e9, 1e9)));
  };
  const draw::Rect reach{column(lowX, map.SourceCentreX()) - 2, column(lowY, map.SourceCentreY()) - 2,
                         column(highX, map.SourceCentreX()) + 3, column(highY, map.SourceCentreY()) + 3};
  return draw::IntersectRect(reach, whole);
}

}  // namespace imaging
