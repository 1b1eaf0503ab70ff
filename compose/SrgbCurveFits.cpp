/*
 * Builds the sRGB curve's polynomial pieces once, on first use, and keeps them in a function-local
 * static. FitPolynomial interpolates a function at Chebyshev nodes by solving the small
 * Vandermonde system. MakeCurveFits uses it to fit each decode piece over exactly the stored
 * values that fall into that piece. It then fills both octave-factor tables for biased exponents
 * 118..127 and fits the encode quartic on [1, 2).
 */
#include "compose/SrgbCurveFits.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "compose/SrgbTransfer.h"

namespace compose {
namespace {

// The polynomial with kTerms coefficients through f at the Chebyshev nodes
// of [low, high]: close to the best fit of its degree there.
template <std::size_t kTerms, class Function>
std::array<double, kTerms> FitPolynomial(double low, double high, Function f) {
  constexpr double kPi = 3.14159265358979323846;
  double a[kTerms][kTerms + 1];
  for (std::size_t i = 0; i < kTerms; ++i) {
    // The i-th Chebyshev node of [-1, 1], cos((2i+1)π/2n), mapped onto [low, high].
    const double x = (low + high) / 2 + (high - low) / 2 * std::cos((2.0 * i + 1) * kPi / (2.0 * kTerms));
    double power = 1;
    // Row i holds 1, x, x², ... so the solved unknowns are the coefficients in ascending powers.
    for (std::size_t j = 0; j < kTerms; ++j, power *= x) a[i][j] = power;
    a[i][kTerms] = f(x);
  }
  // Gauss-Jordan elimination with partial pivoting on the small system.
  for (std::size_t c = 0; c < kTerms; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < kTerms; ++r) {
      // Partial pivoting takes the largest remaining entry of column c, which keeps the
      // elimination stable on these nearly collinear power rows.
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    for (std::size_t r = 0; r < kTerms; ++r) {
      if (r == c) continue;
      // Column c is cleared in every other row, above as well as below, so the matrix ends up
      // diagonal and each coefficient is one division.
      const double factor = a[r][c] / a[c][c];
      for (std::size_t k = c; k <= kTerms; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  std::array<double, kTerms> coefficients{};
  for (std::size_t i = 0; i < kTerms; ++i) coefficients[i] = a[i][kTerms] / a[i][i];
  return coefficients;
}

double LightOfValue(double v) { return SrgbToLinear(v / 255.0); }

SrgbCurveFits MakeCurveFits() {
  SrgbCurveFits fits{};
  for (int piece = 0; piece < 8; ++piece) {
    // Piece p holds the v with (v + 21) >> 5 == p, that is 32p-21 .. 32p+10. For example, piece 2
    // fits 43..74 with shift -43, so u runs 0..31. Piece 0 is 0..10, and piece 7 reaches 255
    // because of the min.
    const int first = piece == 0 ? 0 : 32 * piece - 21;
    const int last = piece == 0 ? 10 : (piece == 7 ? 255 : 32 * piece + 10);
    const double shift = 21.0 - 32.0 * piece;  // u = v + shift
    const auto c = FitPolynomial<4>(first + shift, last + shift, [shift](double u) { return LightOfValue(u - shift); });
    for (int k = 0; k < 4; ++k) fits.decodeEighths[k][piece] = static_cast<float>(c[k]);
  }
  for (int piece = 0; piece < 16; ++piece) {
    // Piece p holds the v with (v + 5) >> 4 == p, that is 16p-5 .. 16p+10. Piece 15 runs on to
    // 255.
    const int first = piece == 0 ? 0 : 16 * piece - 5;
    const int last = piece == 0 ? 10 : (piece == 15 ? 255 : 16 * piece + 10);
    const auto c = FitPolynomial<3>(first, last, LightOfValue);
    for (int k = 0; k < 3; ++k) fits.decodeSixteenths[k][piece] = static_cast<float>(c[k]);
  }
  for (int exponent = 118; exponent <= 127; ++exponent) {
    const float scale = static_cast<float>(1.055 * std::exp2((exponent - 127) / 2.4));
    fits.octaveScaleEighths[exponent - 118] = scale;
    // 118 % 16 is 6 and 127 % 16 is 15, so slots 6..15 are filled and the other slots stay 0.
    fits.octaveScaleSixteenths[exponent % 16] = scale;
  }
  const auto e = FitPolynomial<5>(1.0, 2.0, [](double t) { return std::pow(t, 1 / 2.4); });
  for (int k = 0; k < 5; ++k) fits.encode[k] = static_cast<float>(e[k]);
  return fits;
}

}  // namespace

const SrgbCurveFits& CurveFits() {
  static const SrgbCurveFits fits = MakeCurveFits();
  return fits;
}

}  // namespace compose
