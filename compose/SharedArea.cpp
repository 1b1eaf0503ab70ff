#include "compose/SharedArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/Paint.h"
#include "imaging/RotateFilter.h"

namespace compose {
namespace {

// The largest-area axis-aligned rectangle inside a w x h rectangle turned
// by `radians`: where the shorter side limits it, a half-constrained
// rectangle touching two opposite corners' edges; otherwise the fully
// constrained one touching all four sides.
void LargestInscribed(double w, double h, double radians, double& outW, double& outH) {
  const double s = std::abs(std::sin(radians));
  const double c = std::abs(std::cos(radians));
  const bool wide = w >= h;
  const double longSide = wide ? w : h;
  const double shortSide = wide ? h : w;
  if (shortSide <= 2.0 * s * c * longSide || std::abs(s - c) < 1e-10) {
    const double x = 0.5 * shortSide;
    outW = wide ? x / s : x / c;
    outH = wide ? x / c : x / s;
    return;
  }
  const double cos2 = c * c - s * s;
  outW = (w * c - h * s) / cos2;
  outH = (h * c - w * s) / cos2;
}

}  // namespace

draw::Rect TurnedPictureInterior(draw::Size picture, draw::Size layer, double angle) {
  const double radians = imaging::CRotateFilter(angle, 1).m_radians;
  if (radians == 0.0) return draw::Rect{0, 0, layer.width, layer.height};
  double w = 0.0;
  double h = 0.0;
  LargestInscribed(picture.width, picture.height, radians, w, h);
  // Rounded inward, and kept off the edges the weighted turn blends.
  const double cx = layer.width * 0.5;
  const double cy = layer.height * 0.5;
  draw::Rect r{static_cast<int>(std::ceil(cx - w * 0.5)) + kTurnedEdgeMargin,
               static_cast<int>(std::ceil(cy - h * 0.5)) + kTurnedEdgeMargin,
               static_cast<int>(std::floor(cx + w * 0.5)) - kTurnedEdgeMargin,
               static_cast<int>(std::floor(cy + h * 0.5)) - kTurnedEdgeMargin};
  r = Intersection(r, draw::Rect{0, 0, layer.width, layer.height});
  return r;
}

draw::Size SecondPictureOrigin(const LayerPlacement& p) {
  // The save pass blends second-layer pixel (destX + i, destY + j) into the
  // whole picture's (srcX + i, srcY + j).
  return draw::Size{p.srcX - p.destX, p.srcY - p.destY};
}

draw::Rect SharedArea(draw::Size firstPicture, draw::Size secondPicture, double angle,
                      const FullPictureGeometry& geometry) {
  const draw::Rect interior = TurnedPictureInterior(firstPicture, geometry.size, angle);
  const draw::Size origin = SecondPictureOrigin(geometry.placement);
  const draw::Rect second{origin.width, origin.height, origin.width + secondPicture.width,
                          origin.height + secondPicture.height};
  return Intersection(interior, second);
}

draw::Rect MarkedPartOf(const MarkedRect& marked, const draw::Rect& area) {
  const std::int64_t left = std::max<std::int64_t>(marked.x, area.left);
  const std::int64_t top = std::max<std::int64_t>(marked.y, area.top);
  const std::int64_t right = std::min<std::int64_t>(marked.x + marked.width, area.right);
  const std::int64_t bottom = std::min<std::int64_t>(marked.y + marked.height, area.bottom);
  if (left >= right || top >= bottom) return draw::Rect{};
  return draw::Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom)};
}

draw::Rect Intersection(const draw::Rect& a, const draw::Rect& b) {
  draw::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return draw::Rect{};
  return r;
}

draw::OwnedBitmap CutRect(const draw::Bitmap& picture, const draw::Rect& rect) {
  if (rect.IsEmpty()) return nullptr;
  draw::OwnedBitmap cut(draw::CreateBitmap(rect.Width(), rect.Height(), draw::Fill::Undefined));
  if (cut == nullptr) return nullptr;
  draw::BitBltCopy(*cut, 0, 0, rect.Width(), rect.Height(), picture, rect.left, rect.top);
  return cut;
}

}  // namespace compose
