#include "compose/LinearMix.h"

#include <algorithm>
#include "compose/SrgbCurveFits.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_HAS_AVX2_KERNEL 1
#endif

namespace compose {

#if TAVRIN_HAS_AVX2_KERNEL
namespace {

// Gathers from tables are slow next to arithmetic, so this path computes
// both ends of the sRGB curve with the short polynomials of SrgbCurveFits,
// their coefficients held in registers and picked with in-register
// permutes.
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
  const SrgbCurveFits& fits = CurveFits();
  Registers k;
  for (int i = 0; i < 4; ++i) k.decode[i] = _mm256_loadu_ps(fits.decodeEighths[i].data());
  k.scaleLow = _mm256_loadu_ps(fits.octaveScaleEighths.data());
  k.scaleHigh = _mm256_loadu_ps(fits.octaveScaleEighths.data() + 8);
  for (int i = 0; i < 5; ++i) k.encode[i] = _mm256_set1_ps(fits.encode[i]);
  for (int lane = 0; lane < 3; ++lane) {
    for (int input = 0; input < 6; ++input) k.weight[lane][input] = _mm256_set1_ps(columns.matrix[lane][input]);
  }
  // A missing side is black, and its terms are computed all the same: a
  // pixel's result must depend on its two words only, not on whether its
  // run had a side (the loupe and the saved picture meet the same pixel in
  // different runs).
  constexpr int kFirstInput = 0, kEndInput = 6;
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
  } else {
    done = MixEights<false, true>(columns, left, right, out, n);
  }
  // The last few pixels go through the same vector arithmetic, padded, so
  // that no pixel's result depends on where its run ends.
  if (done == n) return;
  std::uint32_t l[8] = {}, r[8] = {}, o[8];
  const std::size_t rest = n - done;
  if (left != nullptr) std::copy(left + done, left + n, l);
  if (right != nullptr) std::copy(right + done, right + n, r);
  MixEights<true, true>(columns, l, r, o, 8);
  std::copy(o, o + rest, out + done);
}

#else

bool RunsAvx2() { return false; }
void MixLinearAvx2(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                   const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  MixLinearPortable(columns, left, right, out, n);
}

#endif

}  // namespace compose
