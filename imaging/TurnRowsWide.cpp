#include "imaging/TurnRows.h"
#include "imaging/VectorPaths.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstring>

namespace imaging {
namespace {

// Four destination rows at a time, row j + k in lane k. Every lane performs,
// in double precision and in the same order, the operations of the
// one-pixel loop for its own row: the row's start values, then per column
// U + C and V - S, truncations toward zero, the window test and, when
// weighted, the blend. The vector forms of these operations round exactly
// as the scalar ones (no fused multiply-add is ever formed), so every pixel
// comes out the same.
struct WideTurn {
  const TurnGeometry& t;

  // The per-turn constants, splatted once per group of rows.
  struct Constants {
    __m256d C, S, cxSd, cySd, one;
    __m128i cxS, cyS, flip, insideW, insideH, stride, origin, lastColumn, lastRow, step, background, byte;
    const int* source;
  };

  __attribute__((target("avx2"))) Constants MakeConstants() const {
    std::uint32_t backgroundWord;
    std::memcpy(&backgroundWord, &t.background, 4);
    return Constants{_mm256_set1_pd(t.cosine),
                     _mm256_set1_pd(t.sine),
                     _mm256_set1_pd(t.cxS),
                     _mm256_set1_pd(t.cyS),
                     _mm256_set1_pd(1.0),
                     _mm_set1_epi32(t.cxS),
                     _mm_set1_epi32(t.cyS),
                     // Unsigned "less than" through signed comparison of
                     // sign-flipped values.
                     _mm_set1_epi32(static_cast<int>(0x80000000u)),
                     _mm_set1_epi32(static_cast<int>(t.insideWidth ^ 0x80000000u)),
                     _mm_set1_epi32(static_cast<int>(t.insideHeight ^ 0x80000000u)),
                     _mm_set1_epi32(static_cast<int>(t.sourceStride)),
                     // Indices are taken from the part of the source held.
                     _mm_set1_epi32(static_cast<int>(t.SourceIndex(0, 0))),
                     _mm_set1_epi32(t.sourceWidth - 1),
                     _mm_set1_epi32(t.sourceHeight - 1),
                     _mm_set1_epi32(1),
                     _mm_set1_epi32(static_cast<int>(backgroundWord)),
                     _mm_set1_epi32(0xFF),
                     reinterpret_cast<const int*>(t.source)};
  }

  __attribute__((target("avx2"))) std::size_t Run(bool weighted, std::size_t firstRow, std::size_t endRow) const {
    // Without an inside every pixel is the background: left to the plain loop.
    if (t.insideWidth == 0 || t.insideHeight == 0) return firstRow;
    if (t.destRight <= t.destLeft) return endRow;
    const Constants k = MakeConstants();
    std::size_t j = firstRow;
    for (; j + 4 <= endRow; j += 4) {
      if (weighted) {
        Quad<true>(k, j);
      } else {
        Quad<false>(k, j);
      }
    }
    return j;
  }

  template <bool Weighted>
  __attribute__((target("avx2"))) void Quad(const Constants& k, std::size_t j) const {
    const int row0 = static_cast<int>(j) - t.cyD;
    const __m256d y = _mm256_setr_pd(row0, row0 + 1, row0 + 2, row0 + 3);
    const __m256d cxD = _mm256_set1_pd(t.cxD);
    // U = y*S - cxD*C and V = y*C + cxD*S, each row afresh.
    __m256d U = _mm256_sub_pd(_mm256_mul_pd(y, k.S), _mm256_mul_pd(cxD, k.C));
    __m256d V = _mm256_add_pd(_mm256_mul_pd(y, k.C), _mm256_mul_pd(cxD, k.S));
    // The columns before the window only step, as in the one-pixel loop.
    for (int i = 0; i < t.destLeft; ++i) {
      U = _mm256_add_pd(U, k.C);
      V = _mm256_sub_pd(V, k.S);
    }
    Pixel32* out = t.DestRow(j);
    for (std::size_t i = 0; i < static_cast<std::size_t>(t.destRight - t.destLeft); ++i) {
      U = _mm256_add_pd(U, k.C);
      V = _mm256_sub_pd(V, k.S);
      const __m128i sx = _mm_add_epi32(_mm256_cvttpd_epi32(U), k.cxS);
      const __m128i sy = _mm_add_epi32(_mm256_cvttpd_epi32(V), k.cyS);
      const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(k.insideW, _mm_xor_si128(sx, k.flip)),
                                           _mm_cmpgt_epi32(k.insideH, _mm_xor_si128(sy, k.flip)));
      __m128i pixels;
      if constexpr (Weighted) {
        pixels = _mm_testz_si128(inside, inside) ? k.background : Blend(k, U, V, inside);
      } else {
        const __m128i index = _mm_add_epi32(_mm_add_epi32(_mm_mullo_epi32(sy, k.stride), sx), k.origin);
        pixels = _mm_blendv_epi8(k.background, Gather(k.source, index, inside), inside);
      }
      Store(out + i, t.destStride, pixels);
    }
  }

  // The weighted pixels of the four lanes; lanes outside the window get the
  // background and read nothing.
  __attribute__((target("avx2"))) static __m128i Blend(const Constants& k, __m256d U, __m256d V,
                                                       __m128i inside) {
    const __m256d fx = _mm256_add_pd(k.cxSd, U);
    const __m256d fy = _mm256_add_pd(k.cySd, V);
    const __m128i ix = _mm256_cvttpd_epi32(fx);
    const __m128i iy = _mm256_cvttpd_epi32(fy);
    const __m256d ax = _mm256_sub_pd(fx, _mm256_cvtepi32_pd(ix));
    const __m256d ay = _mm256_sub_pd(fy, _mm256_cvtepi32_pd(iy));
    const __m256d w00 = _mm256_add_pd(_mm256_sub_pd(k.one, ay), _mm256_sub_pd(k.one, ax));
    const __m128i x1 = _mm_min_epi32(_mm_add_epi32(ix, k.step), k.lastColumn);
    const __m128i y1 = _mm_min_epi32(_mm_add_epi32(iy, k.step), k.lastRow);
    const __m128i row = _mm_add_epi32(_mm_mullo_epi32(iy, k.stride), k.origin);
    const __m128i below = _mm_add_epi32(_mm_mullo_epi32(y1, k.stride), k.origin);
    // p00 and its right neighbour p10 come from one 8-byte load at x1 - 1,
    // which is ix except at the last column, where x1 = ix and p00 = p10.
    // (x1 is at least 1: a source with an inside is 2 pixels wide.)
    alignas(16) int pairAt[4];
    alignas(16) int belowAt[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(pairAt),
                    _mm_and_si128(_mm_add_epi32(row, _mm_sub_epi32(x1, k.step)), inside));
    _mm_store_si128(reinterpret_cast<__m128i*>(belowAt), _mm_and_si128(_mm_add_epi32(below, ix), inside));
    long long pairs[4];
    for (int lane = 0; lane < 4; ++lane) std::memcpy(&pairs[lane], k.source + pairAt[lane], 8);
    const __m128 pairs01 = _mm_castsi128_ps(_mm_set_epi64x(pairs[1], pairs[0]));
    const __m128 pairs23 = _mm_castsi128_ps(_mm_set_epi64x(pairs[3], pairs[2]));
    const __m128i left = _mm_castps_si128(_mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i p10 = _mm_castps_si128(_mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i p00 = _mm_blendv_epi8(left, p10, _mm_cmpeq_epi32(x1, ix));
    const __m128i p01 = _mm_setr_epi32(k.source[belowAt[0]], k.source[belowAt[1]], k.source[belowAt[2]],
                                       k.source[belowAt[3]]);

    // trunc(0.5 * s) with s = p00*w00 + p01*ay + p10*ax for the channel at
    // `shift`. s is never negative and halving it is exact, so this is
    // trunc(s) shifted right by one.
    auto channel = [&](int shift) __attribute__((target("avx2"))) {
      const __m128i n = _mm_cvtsi32_si128(shift);
      const __m256d c00 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srl_epi32(p00, n), k.byte));
      const __m256d c01 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srl_epi32(p01, n), k.byte));
      const __m256d c10 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srl_epi32(p10, n), k.byte));
      const __m256d sum =
          _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c00, w00), _mm256_mul_pd(c01, ay)), _mm256_mul_pd(c10, ax));
      return _mm_srli_epi32(_mm256_cvttpd_epi32(sum), 1);
    };
    __m128i blended = _mm_or_si128(channel(0), _mm_or_si128(_mm_slli_epi32(channel(8), 8),
                                                             _mm_slli_epi32(channel(16), 16)));
    // Left of or above the source (fx or fy in (-1, 0), which truncate to
    // 0): the whole pixel p00, fourth byte included.
    const __m256d negative = _mm256_or_pd(_mm256_cmp_pd(fx, _mm256_setzero_pd(), _CMP_LT_OQ),
                                          _mm256_cmp_pd(fy, _mm256_setzero_pd(), _CMP_LT_OQ));
    const int negativeLanes = _mm256_movemask_pd(negative);
    if (negativeLanes != 0) {
      const __m128i lanes = _mm_setr_epi32(-(negativeLanes & 1), -((negativeLanes >> 1) & 1),
                                           -((negativeLanes >> 2) & 1), -((negativeLanes >> 3) & 1));
      blended = _mm_blendv_epi8(blended, p00, lanes);
    }
    return _mm_blendv_epi8(k.background, blended, inside);
  }

  // The source words at the lanes' indices; lanes outside the window read
  // the first pixel held instead (there is one: a window reading any pixel
  // holds at least one). Four plain loads beat the gather instruction on the
  // processors measured.
  __attribute__((target("avx2"))) static __m128i Gather(const int* source, __m128i index, __m128i inside) {
    const __m128i at = _mm_and_si128(index, inside);
    return _mm_setr_epi32(source[_mm_cvtsi128_si32(at)], source[_mm_extract_epi32(at, 1)],
                          source[_mm_extract_epi32(at, 2)], source[_mm_extract_epi32(at, 3)]);
  }

  // Lane k goes to row k below `at`.
  __attribute__((target("avx2"))) static void Store(Pixel32* at, std::size_t width, __m128i pixels) {
    const std::uint32_t words[4] = {static_cast<std::uint32_t>(_mm_cvtsi128_si32(pixels)),
                                    static_cast<std::uint32_t>(_mm_extract_epi32(pixels, 1)),
                                    static_cast<std::uint32_t>(_mm_extract_epi32(pixels, 2)),
                                    static_cast<std::uint32_t>(_mm_extract_epi32(pixels, 3))};
    for (std::size_t k = 0; k < 4; ++k) std::memcpy(static_cast<void*>(at + k * width), &words[k], 4);
  }
};

}  // namespace

std::size_t TurnRowsWide(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow) {
  if (UsableVectorLoops() < VectorLoops::Wide256) return firstRow;
  return WideTurn{turn}.Run(weighted, firstRow, endRow);
}

}  // namespace imaging

#else

namespace imaging {

std::size_t TurnRowsWide(const TurnGeometry&, bool, std::size_t firstRow, std::size_t) { return firstRow; }

}  // namespace imaging

#endif
