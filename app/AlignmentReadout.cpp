#include "app/AlignmentReadout.h"

#include <cstdio>

#include "res/DecimalComma.h"

namespace app {
namespace {

std::string Degrees(double angle) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", angle);
  std::string digits(text);
  const std::size_t point = digits.find('.');
  if (point != std::string::npos) {
    // "2.500" is "2,5" and "3.000" is "3".
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
    else digits[point] = ',';
  }
  // A turn that rounds to nothing is no turn, whichever side it lay on.
  if (digits == "-0") digits = "0";
  return digits;
}

}  // namespace

std::string AlignmentReadout(int shiftX, int shiftY, double angle) {
  return "Siljish: " + std::to_string(shiftX) + ", " + std::to_string(shiftY) + " px  Burchak: " + Degrees(angle) +
         "\u00B0";
}

std::string WarpReadout(const compose::Geometry& g) {
  if (g.FirstWarp().IsPureTurn()) return {};
  std::string line = "Masshtab: " + res::DecimalComma(g.zoom, 2) + "%  Perspektiva: " +
                     res::DecimalComma(g.keystoneV, 2) + "% / " + res::DecimalComma(g.keystoneH, 2) + "%";
  // Most pairs have no lens term: the line names it only when there is one.
  if (g.lens != 0.0) line += "  Linza: " + res::DecimalComma(g.lens, 2) + "%";
  return line;
}

}  // namespace app
