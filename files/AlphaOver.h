#pragma once
#include <cstddef>
#include <cstdint>

#include "draw/Color.h"

namespace files {

// Straight alpha over an opaque colour, rounded to nearest: every reader
// that draws a picture over the background rounds the same way, so a
// reader that writes straight into the bitmap gives the very pixels that
// drawing its decoded picture gives.
inline std::uint32_t Over(std::uint32_t value, std::uint32_t alpha, std::uint32_t under) {
  return (value * alpha + under * (255 - alpha) + 127) / 255;
}

// The colour transparent parts are drawn over: none (kNoColor) is black,
// the colour of a blank bitmap.
constexpr draw::COLORREF UnderColour(draw::COLORREF background) {
  return background == draw::kNoColor ? 0 : background;
}

// Pixels of straight alpha as 0xAARRGGBB words (the bytes blue, green, red,
// alpha, as the codecs write BGRA) made opaque bitmap words 0x00RRGGBB over
// the background, in place.
inline void ComposeBgraOver(std::uint32_t* pixels, std::size_t count, draw::COLORREF background) {
  const draw::COLORREF under = UnderColour(background);
  const std::uint32_t ur = draw::RedOf(under), ug = draw::GreenOf(under), ub = draw::BlueOf(under);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t word = pixels[i];
    const std::uint32_t a = word >> 24;
    if (a == 255) {
      pixels[i] = word & 0x00FFFFFFu;
      continue;
    }
    const std::uint32_t r = Over((word >> 16) & 0xFF, a, ur);
    const std::uint32_t g = Over((word >> 8) & 0xFF, a, ug);
    const std::uint32_t b = Over(word & 0xFF, a, ub);
    pixels[i] = (r << 16) | (g << 8) | b;
  }
}

}  // namespace files
