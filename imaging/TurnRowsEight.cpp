#include "imaging/TurnRows.h"
#include "imaging/VectorPaths.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cmath>
#include <cstring>

// GCC 12's own AVX-512 headers trip its maybe-uninitialized warning.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define TAVRIN_AVX512 __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))

namespace imaging {
namespace {

// Eight destination rows at a time, row j + k in lane k, with 512-bit
// vectors: as the four-row loop, every lane performs the operations of the
// one-pixel loop for its own row, rounding exactly as they do. Source
// pixels are read with plain loads, which beat the gather instructions on
// the processors measured.
struct EightRows {
  const TurnGeometry& t;

  struct Constants {
    __m512d C, S, cxSd, cySd, one, lowX, highX, lowY, highY;
    __m256i cxS, cyS, stride, origin, lastColumn, lastRow, step, background, blue, green, red;
    const int* source;
  };

  // The window test done on U and V themselves: with L = -cxS (at most -1)
  // and M = width - 1 - cxS (at least 0), trunc(U) >= L exactly when
  // U > L - 1, and trunc(U) < M exactly when U < M, or, for M = 0, when
  // U <= -1, that is U < the double just above -1.
  static double HighBound(int m) { return m >= 1 ? m : std::nextafter(-1.0, 0.0); }

  // Byte c of each 32-bit lane moved to the lane's low byte, the rest 0.
  TAVRIN_AVX512 static __m256i Pick(char c) {
    const char z = -128;  // a byte-shuffle index with the high bit set writes 0
    return _mm256_setr_epi8(c, z, z, z, 4 + c, z, z, z, 8 + c, z, z, z, 12 + c, z, z, z, c, z, z, z, 4 + c, z, z, z,
                            8 + c, z, z, z, 12 + c, z, z, z);
  }

  TAVRIN_AVX512 Constants MakeConstants() const {
    std::uint32_t backgroundWord;
    std::memcpy(&backgroundWord, &t.background, 4);
    return Constants{_mm512_set1_pd(t.cosine),
                     _mm512_set1_pd(t.sine),
                     _mm512_set1_pd(t.cxS),
                     _mm512_set1_pd(t.cyS),
                     _mm512_set1_pd(1.0),
                     _mm512_set1_pd(-t.cxS - 1.0),
                     _mm512_set1_pd(HighBound(t.sourceWidth - 1 - t.cxS)),
                     _mm512_set1_pd(-t.cyS - 1.0),
                     _mm512_set1_pd(HighBound(t.sourceHeight - 1 - t.cyS)),
                     _mm256_set1_epi32(t.cxS),
                     _mm256_set1_epi32(t.cyS),
                     _mm256_set1_epi32(static_cast<int>(t.sourceStride)),
                     // Indices are taken from the part of the source held.
                     _mm256_set1_epi32(static_cast<int>(t.SourceIndex(0, 0))),
                     _mm256_set1_epi32(t.sourceWidth - 1),
                     _mm256_set1_epi32(t.sourceHeight - 1),
                     _mm256_set1_epi32(1),
                     _mm256_set1_epi32(static_cast<int>(backgroundWord)),
                     Pick(0),
                     Pick(1),
                     Pick(2),
                     reinterpret_cast<const int*>(t.source)};
  }

  TAVRIN_AVX512 std::size_t Run(bool weighted, std::size_t firstRow, std::size_t endRow) const {
    // Without an inside every pixel is the background: left to the plain loop.
    if (t.insideWidth == 0 || t.insideHeight == 0) return firstRow;
    if (t.destRight <= t.destLeft) return endRow;
    const Constants k = MakeConstants();
    std::size_t j = firstRow;
    for (; j + 8 <= endRow; j += 8) {
      if (weighted) {
        Rows<true>(k, j);
      } else {
        Rows<false>(k, j);
      }
    }
    return j;
  }

  template <bool Weighted>
  TAVRIN_AVX512 void Rows(const Constants& k, std::size_t j) const {
    const int row0 = static_cast<int>(j) - t.cyD;
    const __m512d y = _mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(row0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m512d cxD = _mm512_set1_pd(t.cxD);
    // U = y*S - cxD*C and V = y*C + cxD*S, each row afresh.
    __m512d U = _mm512_sub_pd(_mm512_mul_pd(y, k.S), _mm512_mul_pd(cxD, k.C));
    __m512d V = _mm512_add_pd(_mm512_mul_pd(y, k.C), _mm512_mul_pd(cxD, k.S));
    const std::size_t width = t.destStride;
    // The columns before the window only step, as in the one-pixel loop.
    for (int i = 0; i < t.destLeft; ++i) {
      U = _mm512_add_pd(U, k.C);
      V = _mm512_sub_pd(V, k.S);
    }
    Pixel32* out = t.DestRow(j);
    std::uint32_t background;
    std::memcpy(&background, &t.background, 4);
    alignas(32) std::uint32_t words[8];
    for (std::size_t i = 0; i < static_cast<std::size_t>(t.destRight - t.destLeft); ++i) {
      U = _mm512_add_pd(U, k.C);
      V = _mm512_sub_pd(V, k.S);
      __mmask8 inside = _mm512_cmp_pd_mask(U, k.lowX, _CMP_GT_OQ);
      inside = _mm512_mask_cmp_pd_mask(inside, U, k.highX, _CMP_LT_OQ);
      inside = _mm512_mask_cmp_pd_mask(inside, V, k.lowY, _CMP_GT_OQ);
      inside = _mm512_mask_cmp_pd_mask(inside, V, k.highY, _CMP_LT_OQ);
      if constexpr (Weighted) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(words), inside == 0 ? k.background : Blend(k, U, V, inside));
      } else {
        // The source index of each lane inside (0 outside); each lane's
        // pixel then goes straight from the source to its row.
        const __m256i sx = _mm256_add_epi32(_mm512_cvttpd_epi32(U), k.cxS);
        const __m256i sy = _mm256_add_epi32(_mm512_cvttpd_epi32(V), k.cyS);
        _mm256_store_si256(reinterpret_cast<__m256i*>(words),
                           _mm256_maskz_mov_epi32(inside, _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(sy, k.stride), sx), k.origin)));
        for (int lane = 0; lane < 8; ++lane) {
          const std::uint32_t pixel = static_cast<std::uint32_t>(k.source[words[lane]]);
          words[lane] = (inside >> lane) & 1 ? pixel : background;
        }
      }
      for (std::size_t lane = 0; lane < 8; ++lane) std::memcpy(static_cast<void*>(out + lane * width + i), &words[lane], 4);
    }
  }

  TAVRIN_AVX512 static __m256i Blend(const Constants& k, __m512d U, __m512d V, __mmask8 inside) {
    const __m512d fx = _mm512_add_pd(k.cxSd, U);
    const __m512d fy = _mm512_add_pd(k.cySd, V);
    const __m256i ix = _mm512_cvttpd_epi32(fx);
    const __m256i iy = _mm512_cvttpd_epi32(fy);
    const __m512d ax = _mm512_sub_pd(fx, _mm512_roundscale_pd(fx, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    const __m512d ay = _mm512_sub_pd(fy, _mm512_roundscale_pd(fy, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    const __m512d w00 = _mm512_add_pd(_mm512_sub_pd(k.one, ay), _mm512_sub_pd(k.one, ax));
    const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(ix, k.step), k.lastColumn);
    const __m256i y1 = _mm256_min_epi32(_mm256_add_epi32(iy, k.step), k.lastRow);
    const __m256i row = _mm256_add_epi32(_mm256_mullo_epi32(iy, k.stride), k.origin);
    const __m256i below = _mm256_add_epi32(_mm256_mullo_epi32(y1, k.stride), k.origin);
    alignas(32) std::uint32_t pairAt[8];
    alignas(32) std::uint32_t belowAt[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(pairAt),
                       _mm256_maskz_mov_epi32(inside, _mm256_add_epi32(row, _mm256_sub_epi32(x1, k.step))));
    _mm256_store_si256(reinterpret_cast<__m256i*>(belowAt), _mm256_maskz_mov_epi32(inside, _mm256_add_epi32(below, ix)));
    long long pairs[8];
    int lower[8];
    for (int lane = 0; lane < 8; ++lane) {
      std::memcpy(&pairs[lane], k.source + pairAt[lane], 8);
      lower[lane] = k.source[belowAt[lane]];
    }
    const __m512i pairVector = _mm512_setr_epi64(pairs[0], pairs[1], pairs[2], pairs[3], pairs[4], pairs[5], pairs[6], pairs[7]);
    const __m256i left = _mm512_cvtepi64_epi32(pairVector);
    const __m256i p10 = _mm512_cvtepi64_epi32(_mm512_srli_epi64(pairVector, 32));
    const __m256i p00 = _mm256_mask_mov_epi32(left, _mm256_cmpeq_epi32_mask(x1, ix), p10);
    const __m256i p01 = _mm256_setr_epi32(lower[0], lower[1], lower[2], lower[3], lower[4], lower[5], lower[6], lower[7]);

    auto channel = [&](__m256i pick) TAVRIN_AVX512 {
      const __m512d c00 = _mm512_cvtepi32_pd(_mm256_shuffle_epi8(p00, pick));
      const __m512d c01 = _mm512_cvtepi32_pd(_mm256_shuffle_epi8(p01, pick));
      const __m512d c10 = _mm512_cvtepi32_pd(_mm256_shuffle_epi8(p10, pick));
      const __m512d sum = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(c00, w00), _mm512_mul_pd(c01, ay)), _mm512_mul_pd(c10, ax));
      return _mm256_srli_epi32(_mm512_cvttpd_epi32(sum), 1);
    };
    __m256i blended = _mm256_or_si256(channel(k.blue), _mm256_or_si256(_mm256_slli_epi32(channel(k.green), 8),
                                                                      _mm256_slli_epi32(channel(k.red), 16)));
    const __mmask8 negative = _mm512_cmp_pd_mask(fx, _mm512_setzero_pd(), _CMP_LT_OQ) |
                              _mm512_cmp_pd_mask(fy, _mm512_setzero_pd(), _CMP_LT_OQ);
    blended = _mm256_mask_mov_epi32(blended, negative, p00);
    return _mm256_mask_mov_epi32(k.background, inside, blended);
  }
};

}  // namespace

std::size_t TurnRowsEight(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow) {
  if (UsableVectorLoops() < VectorLoops::Wide512) return firstRow;
  return EightRows{turn}.Run(weighted, firstRow, endRow);
}

}  // namespace imaging

#else

namespace imaging {

std::size_t TurnRowsEight(const TurnGeometry&, bool, std::size_t firstRow, std::size_t) { return firstRow; }

}  // namespace imaging

#endif
