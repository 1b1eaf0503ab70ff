#include "compose/StoredMix.h"

#include "compose/Avx512Kernel.h"

namespace compose {

#if TAVRIN_HAS_AVX512_KERNEL

// Sixteen pixels at a time, the red gathered from the table; runs with a
// side missing are rare (the strips a shift uncovers) and left to the
// portable code.
__attribute__((target("avx512f"))) void MixOptimisedAvx512(const std::uint32_t* left, const std::uint32_t* right,
                                                           std::uint32_t* out, std::size_t n) {
  std::size_t i = 0;
  if (left != nullptr && right != nullptr) {
    const int* red = reinterpret_cast<const int*>(OptimisedRedTable().data());
    const __m512i byteMask = _mm512_set1_epi32(0xFF);
    const __m512i greenBlue = _mm512_set1_epi32(0x0000FFFF);
    const __m512i fourth = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 16 <= n; i += 16) {
      const __m512i l = _mm512_loadu_si512(left + i);
      const __m512i r = _mm512_loadu_si512(right + i);
      const __m512i g = _mm512_and_si512(_mm512_srli_epi32(l, 8), byteMask);
      const __m512i b = _mm512_and_si512(l, byteMask);
      // 7 g + 3 b as shifts and adds.
      const __m512i index = _mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(g, 3), g),
                                             _mm512_add_epi32(_mm512_slli_epi32(b, 1), b));
      const __m512i word = _mm512_or_si512(
          _mm512_i32gather_epi32(index, red, 4),
          _mm512_or_si512(_mm512_and_si512(r, greenBlue), _mm512_and_si512(_mm512_or_si512(l, r), fourth)));
      _mm512_storeu_si512(out + i, word);
    }
  }
  MixOptimised(left ? left + i : nullptr, right ? right + i : nullptr, out + i, n - i);
}

#else

void MixOptimisedAvx512(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  MixOptimised(left, right, out, n);
}

#endif

}  // namespace compose
