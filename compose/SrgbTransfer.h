#pragma once
#include <array>
#include <cstdint>

namespace compose {

// The sRGB transfer curve (IEC 61966-2-1), values and light both in [0, 1].
double SrgbToLinear(double value);
double LinearToSrgb(double light);

// The light of each stored 8-bit value.
const std::array<float, 256>& LinearOfByte();

// The stored value nearest the encoding of `light`, clamped to [0, 1] first;
// within 1 of round(255 * LinearToSrgb(light)) everywhere and exact for the
// light of any stored value. A lookup in a table of kEncodeSteps + 1 steps.
constexpr int kEncodeSteps = 8192;
const std::array<std::uint8_t, kEncodeSteps + 1>& ByteOfLinearTable();
inline std::uint8_t ByteOfLinear(float light) {
  const float clamped = light < 0.0f ? 0.0f : (light > 1.0f ? 1.0f : light);
  return ByteOfLinearTable()[static_cast<int>(clamped * kEncodeSteps + 0.5f)];
}

}  // namespace compose
