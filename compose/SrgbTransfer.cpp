/*
 * The sRGB transfer curve in double precision, plus two tables built from it once on first use.
 * One table gives the light of each byte; the other gives the byte for light on an 8192-step grid.
 */
#include "compose/SrgbTransfer.h"

#include <cmath>

namespace compose {

double SrgbToLinear(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double light) {
  return light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

const std::array<float, 256>& LinearOfByte() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = static_cast<float>(SrgbToLinear(v / 255.0));
    return t;
  }();
  return table;
}

const std::array<std::uint8_t, kEncodeSteps + 1>& ByteOfLinearTable() {
  static const std::array<std::uint8_t, kEncodeSteps + 1> table = [] {
    std::array<std::uint8_t, kEncodeSteps + 1> t{};
    for (int i = 0; i <= kEncodeSteps; ++i) {
      // Entry i is the rounded byte for light i/8192. ByteOfLinear reaches it by rounding the
      // clamped light to the nearest step, so 0 maps to entry 0 and 1 to entry 8192.
      t[i] = static_cast<std::uint8_t>(std::lround(255 * LinearToSrgb(static_cast<double>(i) / kEncodeSteps)));
    }
    return t;
  }();
  return table;
}

}  // namespace compose
