#pragma once
#include "compose/AnaglyphMode.h"

namespace compose {

// How the first picture is laid over the second: what the keypad and the
// check boxes set. The shift is in pixels of the full-size picture (right
// and down positive); the angle in degrees, clockwise on screen.
struct Alignment {
  int shiftX = 0;
  int shiftY = 0;
  double angle = 0.0;
  bool swap = false;  // the first picture cyan, the second red
  bool gray = false;  // both pictures grey before colouring
  AnaglyphMode mode = AnaglyphMode::Colour;
  bool operator==(const Alignment&) const = default;
};

}  // namespace compose
