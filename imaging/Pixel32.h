#pragma once
#include <cstdint>

#include "draw/Color.h"

namespace imaging {

using draw::COLORREF;

// One pixel as every picture array of the program holds it: blue, green,
// red, and a fourth byte that carries no colour (0 in computed pixels, 255 in
// pixels filled with white, otherwise whatever was delivered).
struct Pixel32 {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t fourth = 0;
  friend bool operator==(const Pixel32&, const Pixel32&) = default;
};
static_assert(sizeof(Pixel32) == 4, "Pixel32 is byte for byte a 32-bit bitmap pixel");

// A colour as a pixel: blue from bits 16-23, green 8-15, red 0-7, fourth 0.
constexpr Pixel32 PixelOf(COLORREF c) {
  return Pixel32{static_cast<std::uint8_t>((c >> 16) & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                 static_cast<std::uint8_t>(c & 0xFF), 0};
}

}  // namespace imaging
