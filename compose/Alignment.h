#pragma once
#include "compose/AnaglyphMode.h"
#include "imaging/Warp.h"

namespace compose {

// How the first picture is laid over the second: what the keypad and the
// check boxes set. The shift is in pixels of the full-size picture (right
// and down positive); the angle in degrees, clockwise on screen. Zoom and
// keystone are the first picture's too, in percent (see imaging::Warp):
// ratios, so they mean the same at a pane's scale as at full size. The
// warp's vertical offset, a fraction of a pixel of the full-size picture,
// is what the whole-pixel shift leaves (see imaging::Warp).
struct Alignment {
  int shiftX = 0;
  int shiftY = 0;
  double angle = 0.0;
  bool swap = false;  // the first picture cyan, the second red
  bool gray = false;  // both pictures grey before colouring
  AnaglyphMode mode = AnaglyphMode::Colour;
  double zoom = 100.0;
  double keystoneV = 0.0;
  double keystoneH = 0.0;
  double offsetY = 0.0;
  double lens = 0.0;  // percent; the first picture's lens against the second's
  bool operator==(const Alignment&) const = default;

  // The one resampling pass the first picture goes through.
  imaging::Warp FirstWarp() const { return imaging::Warp{angle, zoom, keystoneV, keystoneH, offsetY, lens}; }
};

}  // namespace compose
