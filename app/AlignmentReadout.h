#pragma once
#include <string>

namespace app {

// The readout line under the right-hand column:
// "Siljish: X, Y px  Burchak: A°", the shift in pixels of the picture and
// the angle in degrees rounded to three decimals, written with a decimal
// comma as the keypad's tips write "0,5°", trailing zeros dropped.
std::string AlignmentReadout(int shiftX, int shiftY, double angle);

}  // namespace app
