#include "align/ComposerTerms.h"

#include <cmath>

#include "imaging/RotateFilter.h"
#include "imaging/Warp.h"

namespace align {

double TurnCentreX(PictureSize first) { return imaging::TurnCentre(first.width); }
double TurnCentreY(PictureSize first) { return imaging::TurnCentre(first.height); }

Position ComposedPosition(double x1, double y1, PictureSize first, double angle, int shiftX, int shiftY) {
  // The composer's own angle, normalised as its turn does it.
  const double radians = imaging::CRotateFilter(angle, 0).m_radians;
  if (radians == 0.0) return {x1 + shiftX, y1 + shiftY};
  const double cx = TurnCentreX(first), cy = TurnCentreY(first);
  const double u = x1 - cx, v = y1 - cy;
  const double c = std::cos(radians), s = std::sin(radians);
  // The grown layer's centre minus half its growth is the picture's centre
  // again; the turn's column walk starts one step in, so a turned layer
  // lies one pixel left of an unturned one.
  return {u * c - v * s + cx - 1 + shiftX, u * s + v * c + cy + shiftY};
}

int CompositeWidth(PictureSize first, double angle) {
  return imaging::CRotateFilter(angle, 0).GetOutputSize(first.width, first.height).first;
}

}  // namespace align
