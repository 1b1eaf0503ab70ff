#pragma once
#include <string>

#include "compose/Geometry.h"

namespace app {

// The readout line under the right-hand column:
// "Siljish: X, Y px  Burchak: A°", the shift in pixels of the picture and
// the angle in degrees rounded to three decimals, written with a decimal
// comma as the keypad's tips write "0,5°", trailing zeros dropped.
std::string AlignmentReadout(int shiftX, int shiftY, double angle);

// The readout's second line, for the first picture's zoom and keystone:
// "Masshtab: 100,8%  Perspektiva: 0,12% / 0%" (vertical, then horizontal),
// then "  Linza: -0,3%" when there is a lens term; at most two decimals with
// a decimal comma; empty when all are neutral.
std::string WarpReadout(const compose::Geometry& geometry);

}  // namespace app
