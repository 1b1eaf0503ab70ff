#pragma once
#include <array>

namespace compose {

// The sRGB curve as short polynomials, for vector code that computes rather
// than looks up: in-register permutes pick a piece's coefficients, which is
// far cheaper than gathering from a table.
//
// Decoding a stored value v: v falls into a piece of the value range, the
// first piece being exactly the curve's straight part (0..10); within a
// piece the light is a polynomial in v.
//   Eighths: piece min((v + 21) >> 5, 7), a cubic in u = v + 21 - 32 piece.
//   Sixteenths: piece min((v + 5) >> 4, 15), a quadratic in v itself.
//
// Encoding light l above the straight part (l > 0.0031308): l = 2^e * t with
// t in [1, 2), so 1.055 l^(1/2.4) = 1.055 2^(e/2.4) * t^(1/2.4): a factor
// per octave times one quartic in t. The octave factors are indexed by the
// float's biased exponent E (118..127 here), taken modulo 8 after
// subtracting 118 (two registers), or modulo 16 (one).
struct SrgbCurveFits {
  std::array<std::array<float, 8>, 4> decodeEighths;       // [power of u][piece]
  std::array<std::array<float, 16>, 3> decodeSixteenths;  // [power of v][piece]
  std::array<float, 16> octaveScaleEighths;                // [E - 118]
  std::array<float, 16> octaveScaleSixteenths;             // [E % 16]
  std::array<float, 5> encode;                             // [power of t]
};

const SrgbCurveFits& CurveFits();

}  // namespace compose
