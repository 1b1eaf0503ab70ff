/*
 * Maps a point of the reduced grid back through the warp and the vertical shift to the place the
 * first picture is sampled from, in the same reduced grid.
 */
#include "align/PlacedFirst.h"

namespace align {
namespace {

imaging::WarpMap MapOf(PictureSize size, const imaging::Warp& warp) {
  const auto [placedW, placedH] = imaging::WarpedSize(warp, size.width, size.height);
  return imaging::WarpMap(warp, size.width, size.height, placedW, placedH);
}

}  // namespace

PlacedFirst::PlacedFirst(PictureSize firstSize, const imaging::Warp& warp, int shiftY, int divisor)
    : divisor_(divisor),
      cx_(TurnCentreX(firstSize)),
      cy_(TurnCentreY(firstSize)),
      shiftY_(shiftY),
      map_(MapOf(firstSize, warp)) {}

bool PlacedFirst::SourceOf(double x, double y, double& sourceX, double& sourceY) const {
  // Pixel centres across the reduction: with divisor 2, x = 0 gives fx = 0.5, between full-size
  // centres 0 and 1.
  const double fx = (x + 0.5) * divisor_ - 0.5, fy = (y + 0.5) * divisor_ - 0.5;
  double u = 0, v = 0;
  // The warped layer's column walk starts one step in.
  if (!map_.SourceAt(fx - cx_ + 1, fy - cy_ - shiftY_, u, v)) return false;
  sourceX = (u + map_.SourceCentreX() + 0.5) / divisor_ - 0.5;
  sourceY = (v + map_.SourceCentreY() + 0.5) / divisor_ - 0.5;
  return true;
}

}  // namespace align
