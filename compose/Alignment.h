#pragma once
#include "compose/AnaglyphMode.h"
#include "compose/Geometry.h"

namespace compose {

// How the first picture is laid over the second (its geometry) and how the
// two are coloured: what the keypad and the check boxes set.
struct Alignment : Geometry {
  Alignment() = default;
  // The keypad's shift and turn with the check boxes and the mode; every
  // other term neutral.
  Alignment(int shiftX, int shiftY, double angle, bool swap, bool gray, AnaglyphMode mode = AnaglyphMode::Colour)
      : Geometry{shiftX, shiftY, angle}, swap(swap), gray(gray), mode(mode) {}

  bool swap = false;  // the first picture cyan, the second red
  bool gray = false;  // both pictures grey before colouring
  AnaglyphMode mode = AnaglyphMode::Colour;
  bool operator==(const Alignment&) const = default;

  Geometry& geometry() { return *this; }
  const Geometry& geometry() const { return *this; }
};

}  // namespace compose
