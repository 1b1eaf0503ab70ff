#include "compose/SharedArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "draw/Paint.h"
#include "imaging/RotateFilter.h"
#include "imaging/Warp.h"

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

draw::Rect WarpedPictureInterior(draw::Size picture, draw::Size layer, const imaging::Warp& warp,
                                 const draw::Rect& bounds) {
  const draw::Rect area = Intersection(bounds, draw::Rect{0, 0, layer.width, layer.height});
  if (area.IsEmpty() || picture.width < 2 || picture.height < 2) return draw::Rect{};
  const imaging::WarpMap map(warp, picture.width, picture.height, layer.width, layer.height);
  const int cxS = map.SourceCentreX(), cyS = map.SourceCentreY();
  const unsigned insideWidth = static_cast<unsigned>(picture.width - 1);
  const unsigned insideHeight = static_cast<unsigned>(picture.height - 1);
  // The very test the warp pass makes before it blends a pixel's four
  // source neighbours: past it lies the fill colour.
  const auto inside = [&](int i, int j) {
    double u = 0, v = 0;
    if (!map.SourceOffset(i, j, u, v) || !(u > -1e9 && u < 1e9 && v > -1e9 && v < 1e9)) return false;
    return static_cast<unsigned>(static_cast<int>(u) + cxS) < insideWidth &&
           static_cast<unsigned>(static_cast<int>(v) + cyS) < insideHeight;
  };
  // The warp is a perspective map: the picture's interior is convex, so
  // each row holds it as one run of columns, found from both ends.
  const int rows = area.Height();
  std::vector<int> left(static_cast<std::size_t>(rows)), right(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const int j = area.top + r;
    int l = area.left;
    while (l < area.right && !inside(l, j)) ++l;
    int e = area.right;
    while (e > l && !inside(e - 1, j)) --e;
    left[static_cast<std::size_t>(r)] = l;
    right[static_cast<std::size_t>(r)] = e;
  }
  // The largest rectangle over the runs: from each top row down, as long
  // as a taller one could still beat the best.
  std::int64_t best = 0;
  draw::Rect found{};
  for (int top = 0; top < rows; ++top) {
    int maxLeft = area.left, minRight = area.right;
    for (int bottom = top; bottom < rows; ++bottom) {
      maxLeft = std::max(maxLeft, left[static_cast<std::size_t>(bottom)]);
      minRight = std::min(minRight, right[static_cast<std::size_t>(bottom)]);
      const std::int64_t width = minRight - maxLeft;
      if (width <= 0 || width * (rows - top) <= best) break;
      if (const std::int64_t size = width * (bottom - top + 1); size > best) {
        best = size;
        found = draw::Rect{maxLeft, area.top + top, minRight, area.top + bottom + 1};
      }
    }
  }
  return found;
}

draw::Rect SharedArea(draw::Size firstPicture, draw::Size secondPicture, const imaging::Warp& warp,
                      const FullPictureGeometry& geometry) {
  // Where the second picture lies, kept to the frame before any sum could
  // pass the range of an int.
  const draw::Size origin = SecondPictureOrigin(geometry.placement);
  const auto clamped = [](std::int64_t v, int limit) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit)); };
  const draw::Size frame = geometry.size;
  const draw::Rect second{clamped(origin.width, frame.width), clamped(origin.height, frame.height),
                          clamped(std::int64_t{origin.width} + secondPicture.width, frame.width),
                          clamped(std::int64_t{origin.height} + secondPicture.height, frame.height)};
  if (second.IsEmpty()) return draw::Rect{};
  if (warp.IsPureTurn()) return Intersection(TurnedPictureInterior(firstPicture, frame, warp.angle), second);
  return WarpedPictureInterior(firstPicture, frame, warp, second);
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
