#include "app/AlignmentReadout.h"

#include "res/DecimalComma.h"
#include "res/WindowTexts.h"

namespace app {

std::string AlignmentReadout(int shiftX, int shiftY, double angle) {
  using res::Text, res::TextId;
  return std::string(Text(TextId::kReadoutShift)) + ": " + std::to_string(shiftX) + ", " + std::to_string(shiftY) +
         " px  " + Text(TextId::kReadoutAngle) + ": " + res::DecimalComma(angle, 3) + "\u00B0";
}

std::string WarpReadout(double zoom, double keystoneV, double keystoneH) {
  if (zoom == 100.0 && keystoneV == 0.0 && keystoneH == 0.0) return {};
  using res::Text, res::TextId;
  return std::string(Text(TextId::kReadoutZoom)) + ": " + res::DecimalComma(zoom, 2) + "%  " +
         Text(TextId::kReadoutKeystone) + ": " + res::DecimalComma(keystoneV, 2) + "% / " +
         res::DecimalComma(keystoneH, 2) + "%";
}

}  // namespace app
