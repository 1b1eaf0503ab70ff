/*
 * Merges a measured pair's warp and shifts with the user's added terms into the composer's
 * geometry. Shifts add with saturation, the zoom adds the user's offset from 100, and the crop is
 * the user's alone.
 */
#include "align/AlignedGeometry.h"

#include <algorithm>
#include <cstdint>

namespace align {
namespace {

int SaturatedSum(int a, int b) {
  // The sum is taken in 64 bits and then clamped, so INT32_MAX plus 1 stays INT32_MAX instead of
  // wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

compose::Geometry AlignedGeometry(const PairEstimate& found, const compose::Geometry& added) {
  const imaging::Warp& w = found.warp;
  compose::Geometry g;
  g.shiftX = SaturatedSum(found.shiftX, added.shiftX);
  g.shiftY = SaturatedSum(found.shiftY, added.shiftY);
  g.angle = w.angle + added.angle;
  g.zoom = w.zoom + (added.zoom - 100.0);
  g.keystoneV = w.keystoneV + added.keystoneV;
  g.keystoneH = w.keystoneH + added.keystoneH;
  g.offsetY = w.offsetY + added.offsetY;
  g.lens = w.lens + added.lens;
  g.crop = added.crop;
  return g;
}

}  // namespace align
