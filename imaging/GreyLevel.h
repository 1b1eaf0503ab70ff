#pragma once
#include <cstddef>
#include <cstdint>

#include "imaging/Pixel32.h"

namespace imaging {

// The grey level of a pixel word (blue in the low byte): (3 red + 6 green +
// blue) / 10 in integers, the division done as a multiply and a shift whose
// quotient is exact for every sum up to 2550 (checked by the tests). The
// grey filter and the shrink of a grey picture both use it, so that they
// agree to the bit.
inline std::uint32_t GreyLevel(std::uint32_t word) {
  const std::uint32_t blue = word & 0xFFu;
  const std::uint32_t green = (word >> 8) & 0xFFu;
  const std::uint32_t red = (word >> 16) & 0xFFu;
  return ((3 * red + 6 * green + blue) * 6554u) >> 16;
}

// The grey level of each of count pixels, one byte each: GreyLevel of every
// pixel, 32 or 64 at a time where the processor has 256- or 512-bit vectors.
void GreyLevels(const Pixel32* source, std::uint8_t* levels, std::size_t count);

}  // namespace imaging
