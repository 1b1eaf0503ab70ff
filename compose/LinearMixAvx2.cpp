#include "compose/LinearMix.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_HAS_AVX2_KERNEL 1
#endif

namespace compose {

#if TAVRIN_HAS_AVX2_KERNEL
namespace {

// The light of one byte of eight pixel words.
__attribute__((target("avx2"), always_inline)) inline __m256 Decode(const float* lightOf, __m256i words,
                                                                    int shift) {
  const __m256i bytes = _mm256_and_si256(_mm256_srli_epi32(words, shift), _mm256_set1_epi32(0xFF));
  return _mm256_i32gather_ps(lightOf, bytes, 4);
}

// Eight pixels at a time: the six inputs' light gathered from the 256-entry
// table, multiplied by the matrix in the portable path's order of sums,
// clamped and encoded by a gather from the byte table.
template <bool kHasLeft, bool kHasRight>
__attribute__((target("avx2"))) std::size_t MixEights(const AnaglyphMixer::LinearColumns& columns,
                                                      const std::uint32_t* left, const std::uint32_t* right,
                                                      std::uint32_t* out, std::size_t n) {
  const float* lightOf = LinearOfByte().data();
  const int* encode = reinterpret_cast<const int*>(columns.encode.data());
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i fourthMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256 steps = _mm256_set1_ps(static_cast<float>(kEncodeSteps)), half = _mm256_set1_ps(0.5f);
  __m256 weight[3][6];
  for (int lane = 0; lane < 3; ++lane) {
    for (int input = 0; input < 6; ++input) weight[lane][input] = _mm256_set1_ps(columns.matrix[lane][input]);
  }
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i l = kHasLeft ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i)) : _mm256_setzero_si256();
    const __m256i r =
        kHasRight ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i)) : _mm256_setzero_si256();
    __m256 light[6];
    if (kHasLeft) {
      light[0] = Decode(lightOf, l, 16);
      light[1] = Decode(lightOf, l, 8);
      light[2] = Decode(lightOf, l, 0);
    }
    if (kHasRight) {
      light[3] = Decode(lightOf, r, 16);
      light[4] = Decode(lightOf, r, 8);
      light[5] = Decode(lightOf, r, 0);
    }
    __m256i word = _mm256_and_si256(_mm256_or_si256(l, r), fourthMask);
    for (int lane = 0; lane < 3; ++lane) {
      __m256 sum = zero;
      for (int input = kHasLeft ? 0 : 3; input < (kHasRight ? 6 : 3); ++input) {
        sum = _mm256_add_ps(sum, _mm256_mul_ps(weight[lane][input], light[input]));
      }
      sum = _mm256_min_ps(_mm256_max_ps(sum, zero), one);
      const __m256i index = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(sum, steps), half));
      const __m256i value = _mm256_and_si256(_mm256_i32gather_epi32(encode, index, 1), byteMask);
      word = _mm256_or_si256(word, _mm256_slli_epi32(value, 8 * lane));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), word);
  }
  return i;
}

}  // namespace

bool RunsAvx2() { return __builtin_cpu_supports("avx2"); }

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
