#include <algorithm>
#include <cmath>
#include <functional>

#include "compose/LinearMix.h"
#include "compose/SrgbTransfer.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_HAS_AVX2_KERNEL 1
#endif

namespace compose {

#if TAVRIN_HAS_AVX2_KERNEL
namespace {

// Gathers from tables are slow next to arithmetic, so this path computes
// both ends of the sRGB curve with short polynomials whose coefficients sit
// in registers and are picked with in-register permutes.
//
// Decoding: a stored value v falls into one of eight pieces by
// min((v + 21) >> 5, 7); piece 0 is the curve's straight part (0..10), the
// last covers 203..255. Each piece is a cubic in u = v + 21 - 32 * piece.
//
// Encoding: light l above the straight part is 2^e * t with t in [1, 2);
// l^(1/2.4) = 2^(e/2.4) * t^(1/2.4), the first factor one of ten per
// octave, the second a quartic in t.
struct CurveFits {
  std::array<std::array<float, 8>, 4> decode;  // [power of u][piece]
  std::array<float, 16> octaveScale;           // 1.055 * 2^(e/2.4), e = index - 9
  std::array<float, 5> encode;                 // [power of t]
};

// The polynomial of the given degree through the function's values at the
// Chebyshev nodes of [low, high]: close to the best fit of that degree.
template <std::size_t kTerms>
std::array<double, kTerms> FitPolynomial(double low, double high, const std::function<double(double)>& f) {
  constexpr double kPi = 3.14159265358979323846;
  double a[kTerms][kTerms + 1];
  for (std::size_t i = 0; i < kTerms; ++i) {
    const double x = (low + high) / 2 + (high - low) / 2 * std::cos((2.0 * i + 1) * kPi / (2.0 * kTerms));
    double power = 1;
    for (std::size_t j = 0; j < kTerms; ++j, power *= x) a[i][j] = power;
    a[i][kTerms] = f(x);
  }
  // Gaussian elimination with partial pivoting on the small Vandermonde system.
  for (std::size_t c = 0; c < kTerms; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < kTerms; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    for (std::size_t r = 0; r < kTerms; ++r) {
      if (r == c) continue;
      const double factor = a[r][c] / a[c][c];
      for (std::size_t k = c; k <= kTerms; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  std::array<double, kTerms> coefficients{};
  for (std::size_t i = 0; i < kTerms; ++i) coefficients[i] = a[i][kTerms] / a[i][i];
  return coefficients;
}

CurveFits MakeCurveFits() {
  CurveFits fits{};
  for (int piece = 0; piece < 8; ++piece) {
    const int first = piece == 0 ? 0 : 32 * piece - 21;
    const int last = piece == 0 ? 10 : (piece == 7 ? 255 : 32 * piece + 10);
    const double shift = 21.0 - 32.0 * piece;  // u = v + shift
    const auto c = FitPolynomial<4>(first + shift, last + shift,
                                    [shift](double u) { return SrgbToLinear((u - shift) / 255.0); });
    for (int k = 0; k < 4; ++k) fits.decode[k][piece] = static_cast<float>(c[k]);
  }
  for (int index = 0; index < 10; ++index) {
    fits.octaveScale[index] = static_cast<float>(1.055 * std::exp2((index - 9) / 2.4));
  }
  const auto e = FitPolynomial<5>(1.0, 2.0, [](double t) { return std::pow(t, 1 / 2.4); });
  for (int k = 0; k < 5; ++k) fits.encode[k] = static_cast<float>(e[k]);
  return fits;
}

const CurveFits& Fits() {
  static const CurveFits fits = MakeCurveFits();
  return fits;
}

#define TAVRIN_AVX2 __attribute__((target("avx2,fma"), always_inline)) inline

struct Registers {
  __m256 decode[4];
  __m256 scaleLow, scaleHigh;
  __m256 encode[5];
  __m256 weight[3][6];
};

// The light of one byte of eight pixel words.
TAVRIN_AVX2 __m256 Decode(const Registers& k, __m256i words, int shift) {
  const __m256i v = _mm256_and_si256(_mm256_srli_epi32(words, shift), _mm256_set1_epi32(0xFF));
  const __m256i shifted = _mm256_add_epi32(v, _mm256_set1_epi32(21));
  const __m256i piece = _mm256_min_epi32(_mm256_srli_epi32(shifted, 5), _mm256_set1_epi32(7));
  const __m256 u = _mm256_cvtepi32_ps(_mm256_sub_epi32(shifted, _mm256_slli_epi32(piece, 5)));
  __m256 p = _mm256_permutevar8x32_ps(k.decode[3], piece);
  p = _mm256_fmadd_ps(p, u, _mm256_permutevar8x32_ps(k.decode[2], piece));
  p = _mm256_fmadd_ps(p, u, _mm256_permutevar8x32_ps(k.decode[1], piece));
  return _mm256_fmadd_ps(p, u, _mm256_permutevar8x32_ps(k.decode[0], piece));
}

// The stored values, 0..255 in 32-bit lanes, of eight lights.
TAVRIN_AVX2 __m256i Encode(const Registers& k, __m256 light) {
  const __m256 l = _mm256_min_ps(_mm256_max_ps(light, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
  const __m256 straightEnd = _mm256_set1_ps(0.0031308f);
  const __m256 straight = _mm256_mul_ps(l, _mm256_set1_ps(12.92f));
  const __m256i bits = _mm256_castps_si256(_mm256_max_ps(l, straightEnd));
  const __m256i octave = _mm256_sub_epi32(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(127 - 9));
  const __m256 t = _mm256_castsi256_ps(
      _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007FFFFF)), _mm256_set1_epi32(0x3F800000)));
  __m256 p = _mm256_fmadd_ps(k.encode[4], t, k.encode[3]);
  p = _mm256_fmadd_ps(p, t, k.encode[2]);
  p = _mm256_fmadd_ps(p, t, k.encode[1]);
  p = _mm256_fmadd_ps(p, t, k.encode[0]);
  const __m256 high = _mm256_castsi256_ps(_mm256_cmpgt_epi32(octave, _mm256_set1_epi32(7)));
  const __m256 scale = _mm256_blendv_ps(_mm256_permutevar8x32_ps(k.scaleLow, octave),
                                        _mm256_permutevar8x32_ps(k.scaleHigh, octave), high);
  __m256 value = _mm256_fmsub_ps(scale, p, _mm256_set1_ps(0.055f));
  value = _mm256_blendv_ps(value, straight, _mm256_cmp_ps(l, straightEnd, _CMP_LE_OQ));
  const __m256i rounded = _mm256_cvttps_epi32(_mm256_fmadd_ps(value, _mm256_set1_ps(255.0f), _mm256_set1_ps(0.5f)));
  return _mm256_min_epi32(_mm256_max_epi32(rounded, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

template <bool kHasLeft, bool kHasRight>
__attribute__((target("avx2,fma"))) std::size_t MixEights(const AnaglyphMixer::LinearColumns& columns,
                                                          const std::uint32_t* left, const std::uint32_t* right,
                                                          std::uint32_t* out, std::size_t n) {
  const CurveFits& fits = Fits();
  Registers k;
  for (int i = 0; i < 4; ++i) k.decode[i] = _mm256_loadu_ps(fits.decode[i].data());
  k.scaleLow = _mm256_loadu_ps(fits.octaveScale.data());
  k.scaleHigh = _mm256_loadu_ps(fits.octaveScale.data() + 8);
  for (int i = 0; i < 5; ++i) k.encode[i] = _mm256_set1_ps(fits.encode[i]);
  for (int lane = 0; lane < 3; ++lane) {
    for (int input = 0; input < 6; ++input) k.weight[lane][input] = _mm256_set1_ps(columns.matrix[lane][input]);
  }
  constexpr int kFirstInput = kHasLeft ? 0 : 3, kEndInput = kHasRight ? 6 : 3;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i l = kHasLeft ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i)) : _mm256_setzero_si256();
    const __m256i r =
        kHasRight ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i)) : _mm256_setzero_si256();
    __m256 light[6];
    for (int input = kFirstInput; input < kEndInput; ++input) {
      light[input] = Decode(k, input < 3 ? l : r, 16 - 8 * (input % 3));
    }
    __m256i word = _mm256_and_si256(_mm256_or_si256(l, r), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    for (int lane = 0; lane < 3; ++lane) {
      __m256 sum = _mm256_mul_ps(k.weight[lane][kFirstInput], light[kFirstInput]);
      for (int input = kFirstInput + 1; input < kEndInput; ++input) {
        sum = _mm256_fmadd_ps(k.weight[lane][input], light[input], sum);
      }
      word = _mm256_or_si256(word, _mm256_slli_epi32(Encode(k, sum), 8 * lane));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), word);
  }
  return i;
}

}  // namespace

bool RunsAvx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

void MixLinearAvx2(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                   const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  std::size_t done = 0;
  if (left != nullptr && right != nullptr) {
    done = MixEights<true, true>(columns, left, right, out, n);
  } else if (left != nullptr) {
    done = MixEights<true, false>(columns, left, right, out, n);
  } else if (right != nullptr) {
    done = MixEights<false, true>(columns, left, right, out, n);
  }
  // The last few pixels, and a run of nothing but black.
  MixLinearPortable(columns, left ? left + done : nullptr, right ? right + done : nullptr, out + done, n - done);
}

#else

bool RunsAvx2() { return false; }
void MixLinearAvx2(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                   const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  MixLinearPortable(columns, left, right, out, n);
}

#endif

}  // namespace compose
