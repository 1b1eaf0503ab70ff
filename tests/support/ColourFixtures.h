#pragma once
#include <cstdint>
#include <vector>

#include "support/PictureFixtures.h"

// Colour profiles for the fixtures, made with lcms2 itself, and its own
// conversion of numbers between them.
namespace fixtures {

// Display P3: the P3 primaries, D65 white, the sRGB curve.
Bytes DisplayP3Profile();
// sRGB as lcms writes it.
Bytes SrgbProfile();

// 8-bit numbers, four bytes a pixel (red, green, blue, then a byte that is
// kept), from one profile's colours to another's, as lcms converts them
// (perceptual intent). A grey profile reads the first byte of each pixel.
std::vector<std::uint8_t> ConvertNumbers(const Bytes& from, const Bytes& to, std::vector<std::uint8_t> rgba);

// The picture's sRGB colours (0xAARRGGBB, alpha kept) as the numbers of
// another profile, for a picture of the given size.
PixelFn InProfile(const PixelFn& srgb, const Bytes& icc, int width, int height);

}  // namespace fixtures
