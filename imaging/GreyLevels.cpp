#include "imaging/GreyLevel.h"
#include "imaging/PixelWords.h"
#include "imaging/VectorPaths.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_GREY_WIDE 1
// GCC 12's own AVX-512 headers trip its maybe-uninitialized warning.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace imaging {
namespace {

#ifdef TAVRIN_GREY_WIDE
// Eight pixels' bytes times 1, 6, 3 and 0, added in pairs.
__attribute__((target("avx2"))) inline __m256i WeightedPairs(const Pixel32* pixels, __m256i weights) {
  return _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)), weights);
}

// 32 pixels a round. Per pixel, multiplying its bytes by 1, 6, 3 and 0 and
// adding pairs gives blue + 6 green and 3 red as 16 bits each (at most 1785,
// no saturation); adding the pair gives the sum (at most 2550), whose high
// half of the product with 6554 is exactly GreyLevel's quotient. Returns how
// many pixels it did.
__attribute__((target("avx2"))) std::size_t GreyLevelsWide256(const Pixel32* source, std::uint8_t* levels,
                                                              std::size_t count) {
  const __m256i weights = _mm256_set1_epi32(0x00030601);
  const __m256i tenth = _mm256_set1_epi16(6554);
  // The packs below work within 128-bit halves; this puts the groups of
  // four levels back in pixel order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const Pixel32* p = source + i;
    const __m256i sums01 = _mm256_hadd_epi16(WeightedPairs(p, weights), WeightedPairs(p + 8, weights));
    const __m256i sums23 = _mm256_hadd_epi16(WeightedPairs(p + 16, weights), WeightedPairs(p + 24, weights));
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_mulhi_epu16(sums01, tenth), _mm256_mulhi_epu16(sums23, tenth));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + i), _mm256_permutevar8x32_epi32(bytes, order));
  }
  return i;
}

// The same with 512-bit vectors, 64 pixels a round; the pairs are added by
// multiplying with ones into 32 bits, packed back to 16.
__attribute__((target("avx512f,avx512bw"))) inline __m512i WeightedSums(const Pixel32* pixels, __m512i weights) {
  const __m512i pairs = _mm512_maddubs_epi16(_mm512_loadu_si512(pixels), weights);
  return _mm512_madd_epi16(pairs, _mm512_set1_epi16(1));
}

__attribute__((target("avx512f,avx512bw"))) std::size_t GreyLevelsWide512(const Pixel32* source,
                                                                          std::uint8_t* levels, std::size_t count) {
  const __m512i weights = _mm512_set1_epi32(0x00030601);
  const __m512i tenth = _mm512_set1_epi16(6554);
  // After the packs, 128-bit part p holds four levels of each of the four
  // loads in turn.
  const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const Pixel32* p = source + i;
    const __m512i sums01 = _mm512_packus_epi32(WeightedSums(p, weights), WeightedSums(p + 16, weights));
    const __m512i sums23 = _mm512_packus_epi32(WeightedSums(p + 32, weights), WeightedSums(p + 48, weights));
    const __m512i bytes =
        _mm512_packus_epi16(_mm512_mulhi_epu16(sums01, tenth), _mm512_mulhi_epu16(sums23, tenth));
    _mm512_storeu_si512(levels + i, _mm512_permutexvar_epi32(order, bytes));
  }
  return i;
}
#endif

}  // namespace

void GreyLevels(const Pixel32* source, std::uint8_t* levels, std::size_t count) {
  std::size_t done = 0;
#ifdef TAVRIN_GREY_WIDE
  const VectorLoops loops = UsableVectorLoops();
  if (loops >= VectorLoops::Wide512) done = GreyLevelsWide512(source, levels, count);
  if (loops >= VectorLoops::Wide256) done += GreyLevelsWide256(source + done, levels + done, count - done);
#endif
  for (std::size_t i = done; i < count; ++i) levels[i] = static_cast<std::uint8_t>(GreyLevel(LoadWord(source + i)));
}

}  // namespace imaging
