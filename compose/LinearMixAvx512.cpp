#include "compose/LinearMix.h"

#include <algorithm>
#include "compose/SrgbCurveFits.h"

#include "compose/Avx512Kernel.h"

namespace compose {

#if TAVRIN_HAS_AVX512_KERNEL
namespace {

// Sixteen pixels at a time. A permute picks from sixteen entries here, so
// the curve's pieces are sixteenths (quadratics suffice) and all octave
// factors fit one register; the float's exponent and mantissa come with
// one instruction each.
#define TAVRIN_AVX512 __attribute__((target("avx512f"), always_inline)) inline

struct Registers {
  __m512 decode[3];
  __m512 octaveScale;
  __m512 encode[5];
  __m512 weight[3][6];
};

// The light of one byte of sixteen pixel words.
TAVRIN_AVX512 __m512 Decode(const Registers& k, __m512i words, int shift) {
  const __m512i v = _mm512_and_si512(_mm512_srli_epi32(words, shift), _mm512_set1_epi32(0xFF));
  const __m512i piece =
      _mm512_min_epi32(_mm512_srli_epi32(_mm512_add_epi32(v, _mm512_set1_epi32(5)), 4), _mm512_set1_epi32(15));
  const __m512 x = _mm512_cvtepi32_ps(v);
  const __m512 p = _mm512_fmadd_ps(_mm512_permutexvar_ps(piece, k.decode[2]), x, _mm512_permutexvar_ps(piece, k.decode[1]));
  return _mm512_fmadd_ps(p, x, _mm512_permutexvar_ps(piece, k.decode[0]));
}

// The stored values, 0..255 in 32-bit lanes, of sixteen lights.
TAVRIN_AVX512 __m512i Encode(const Registers& k, __m512 light) {
  const __m512 l = _mm512_min_ps(_mm512_max_ps(light, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
  const __m512 straightEnd = _mm512_set1_ps(0.0031308f);
  const __m512 curved = _mm512_max_ps(l, straightEnd);
  const __m512i exponent = _mm512_srli_epi32(_mm512_castps_si512(curved), 23);
  const __m512 t = _mm512_getmant_ps(curved, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src);
  __m512 p = _mm512_fmadd_ps(k.encode[4], t, k.encode[3]);
  p = _mm512_fmadd_ps(p, t, k.encode[2]);
  p = _mm512_fmadd_ps(p, t, k.encode[1]);
  p = _mm512_fmadd_ps(p, t, k.encode[0]);
  __m512 value = _mm512_fmsub_ps(_mm512_permutexvar_ps(exponent, k.octaveScale), p, _mm512_set1_ps(0.055f));
  value = _mm512_mask_mul_ps(value, _mm512_cmp_ps_mask(l, straightEnd, _CMP_LE_OQ), l, _mm512_set1_ps(12.92f));
  const __m512i rounded = _mm512_cvttps_epi32(_mm512_fmadd_ps(value, _mm512_set1_ps(255.0f), _mm512_set1_ps(0.5f)));
  return _mm512_min_epi32(_mm512_max_epi32(rounded, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

template <bool kHasLeft, bool kHasRight>
__attribute__((target("avx512f"))) std::size_t MixSixteens(const AnaglyphMixer::LinearColumns& columns,
                                                            const std::uint32_t* left, const std::uint32_t* right,
                                                            std::uint32_t* out, std::size_t n) {
  const SrgbCurveFits& fits = CurveFits();
  Registers k;
  for (int i = 0; i < 3; ++i) k.decode[i] = _mm512_loadu_ps(fits.decodeSixteenths[i].data());
  k.octaveScale = _mm512_loadu_ps(fits.octaveScaleSixteenths.data());
  for (int i = 0; i < 5; ++i) k.encode[i] = _mm512_set1_ps(fits.encode[i]);
  for (int lane = 0; lane < 3; ++lane) {
    for (int input = 0; input < 6; ++input) k.weight[lane][input] = _mm512_set1_ps(columns.matrix[lane][input]);
  }
  // A missing side is black, and its terms are computed all the same: a
  // pixel's result must depend on its two words only, not on whether its
  // run had a side (the loupe and the saved picture meet the same pixel in
  // different runs).
  constexpr int kFirstInput = 0, kEndInput = 6;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i l = kHasLeft ? _mm512_loadu_si512(left + i) : _mm512_setzero_si512();
    const __m512i r = kHasRight ? _mm512_loadu_si512(right + i) : _mm512_setzero_si512();
    __m512 light[6];
    for (int input = kFirstInput; input < kEndInput; ++input) {
      light[input] = Decode(k, input < 3 ? l : r, 16 - 8 * (input % 3));
    }
    __m512i word = _mm512_and_si512(_mm512_or_si512(l, r), _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
    for (int lane = 0; lane < 3; ++lane) {
      __m512 sum = _mm512_mul_ps(k.weight[lane][kFirstInput], light[kFirstInput]);
      for (int input = kFirstInput + 1; input < kEndInput; ++input) {
        sum = _mm512_fmadd_ps(k.weight[lane][input], light[input], sum);
      }
      word = _mm512_or_si512(word, _mm512_slli_epi32(Encode(k, sum), 8 * lane));
    }
    _mm512_storeu_si512(out + i, word);
  }
  return i;
}

}  // namespace

bool RunsAvx512() { return __builtin_cpu_supports("avx512f"); }

void MixLinearAvx512(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                     const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  std::size_t done = 0;
  if (left != nullptr && right != nullptr) {
    done = MixSixteens<true, true>(columns, left, right, out, n);
  } else if (left != nullptr) {
    done = MixSixteens<true, false>(columns, left, right, out, n);
  } else {
    done = MixSixteens<false, true>(columns, left, right, out, n);
  }
  // The last few pixels go through the same vector arithmetic, padded, so
  // that no pixel's result depends on where its run ends.
  if (done == n) return;
  std::uint32_t l[16] = {}, r[16] = {}, o[16];
  const std::size_t rest = n - done;
  if (left != nullptr) std::copy(left + done, left + n, l);
  if (right != nullptr) std::copy(right + done, right + n, r);
  MixSixteens<true, true>(columns, l, r, o, 16);
  std::copy(o, o + rest, out + done);
}

#else

bool RunsAvx512() { return false; }
void MixLinearAvx512(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                     const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  MixLinearPortable(columns, left, right, out, n);
}

#endif

}  // namespace compose
