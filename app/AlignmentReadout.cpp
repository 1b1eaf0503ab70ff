/*
 * Builds the readout lines from the shift, the angle and the first picture's warp terms, with
 * labels from the window texts and numbers written by DecimalComma.
 */
#include "app/AlignmentReadout.h"

#include "res/DecimalComma.h"
#include "res/WindowTexts.h"

namespace app {

std::string AlignmentReadout(int shiftX, int shiftY, double angle) {
  using res::Text, res::TextId;
  return std::string(Text(TextId::kReadoutShift)) + ": " + std::to_string(shiftX) + ", " + std::to_string(shiftY) +
         " px  " + Text(TextId::kReadoutAngle) + ": " + res::DecimalComma(angle, 3) + "\u00B0";
}

std::string WarpReadout(const compose::Geometry& g) {
  // When the first picture's warp is a pure turn there is no second line, and the empty string
  // lets the caller skip or clear it.
  if (g.FirstWarp().IsPureTurn()) return {};
  using res::Text, res::TextId;
  std::string line = std::string(Text(TextId::kReadoutZoom)) + ": " + res::DecimalComma(g.zoom, 2) + "%  " +
                     Text(TextId::kReadoutKeystone) + ": " + res::DecimalComma(g.keystoneV, 2) + "% / " +
                     res::DecimalComma(g.keystoneH, 2) + "%";
  // Most pairs have no lens term: the line names it only when there is one.
  if (g.lens != 0.0) line += std::string("  ") + Text(TextId::kReadoutLens) + ": " + res::DecimalComma(g.lens, 2) + "%";
  return line;
}

}  // namespace app
