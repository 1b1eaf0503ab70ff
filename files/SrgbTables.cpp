#include "files/SrgbTables.h"

#include <algorithm>

#include "imaging/VectorPaths.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_SRGB_WIDE 1
// GCC 12's own AVX-512 headers trip its maybe-uninitialized warning.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace files {
namespace {

constexpr std::int32_t kHalf = 1 << (SrgbTables::kMatrixBits - 1);

#ifdef TAVRIN_SRGB_WIDE
#define TAVRIN_SRGB_AVX512 __attribute__((target("avx512f,avx512bw")))

// 32 lookups at once in a table of 256 16-bit entries: four two-register
// permutes of 64 entries each, the index's bits 6 and 7 choosing among them.
TAVRIN_SRGB_AVX512 inline __m512i Lookup256(const std::uint16_t* table, __m512i index) {
  const auto part = [table](int i) TAVRIN_SRGB_AVX512 { return _mm512_load_si512(table + 32 * i); };
  const __m512i first = _mm512_permutex2var_epi16(part(0), index, part(1));
  const __m512i second = _mm512_permutex2var_epi16(part(2), index, part(3));
  const __m512i third = _mm512_permutex2var_epi16(part(4), index, part(5));
  const __m512i fourth = _mm512_permutex2var_epi16(part(6), index, part(7));
  const __mmask32 bit6 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(0x40));
  const __mmask32 bit7 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(0x80));
  return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, first, second),
                                 _mm512_mask_blend_epi16(bit6, third, fourth));
}

// sRGB's numbers of 32 lights: how many thresholds each light reaches,
// found by a binary search whose middles are looked up by permutes.
TAVRIN_SRGB_AVX512 inline __m512i Encode(const SrgbTables& t, __m512i light) {
  __m512i number = _mm512_setzero_si512();
  for (int s = 7; s >= 0; --s) {
    const std::uint16_t* middles = t.searchSteps[static_cast<std::size_t>(s)].data();
    // Which of the ranges still open at this step each light is in.
    const __m512i range = _mm512_srli_epi16(number, static_cast<unsigned>(s + 1));
    __m512i middle;
    if (s >= 2) {
      middle = _mm512_permutexvar_epi16(range, _mm512_load_si512(middles));
    } else if (s == 1) {
      middle = _mm512_permutex2var_epi16(_mm512_load_si512(middles), range, _mm512_load_si512(middles + 32));
    } else {
      const __m512i low = _mm512_permutex2var_epi16(_mm512_load_si512(middles), range, _mm512_load_si512(middles + 32));
      const __m512i high =
          _mm512_permutex2var_epi16(_mm512_load_si512(middles + 64), range, _mm512_load_si512(middles + 96));
      middle = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(range, _mm512_set1_epi16(0x40)), low, high);
    }
    const __mmask32 reached = _mm512_cmple_epu16_mask(middle, light);
    number = _mm512_mask_add_epi16(number, reached, number, _mm512_set1_epi16(static_cast<short>(1 << s)));
  }
  return number;
}

// Per pixel: two 16-bit pairs, (x, y) and (z, 1), times the matrix row's
// (a, b) and (c, half), summed in 32 bits: the plain loop's integers.
TAVRIN_SRGB_AVX512 inline __m512i Row(__m512i xy, __m512i z1, __m512i ab, __m512i cHalf) {
  const __m512i sum = _mm512_add_epi32(_mm512_madd_epi16(xy, ab), _mm512_madd_epi16(z1, cHalf));
  const __m512i shifted = _mm512_srai_epi32(sum, SrgbTables::kMatrixBits);
  return _mm512_min_epi32(_mm512_max_epi32(shifted, _mm512_setzero_si512()), _mm512_set1_epi32(SrgbTables::kOne));
}

// 32 pixels a round, as two registers of 16: their channels packed into
// 16-bit lanes for the lookups (a pack and an unpack of the same registers
// keep every pixel in its place). Returns how many pixels it did.
TAVRIN_SRGB_AVX512 std::size_t ApplyWide512(const SrgbTables& t, std::uint8_t* pixels, std::size_t count, int red) {
  const __m512i low = _mm512_set1_epi32(0xFF);
  const __m512i ones = _mm512_set1_epi16(1);
  const __m512i zero = _mm512_setzero_si512();
  const unsigned at[3] = {8u * static_cast<unsigned>(red), 8, 8u * static_cast<unsigned>(2 - red)};
  __m512i ab[3], cHalf[3];
  for (int row = 0; row < 3; ++row) {
    const auto m = [&t, row](int c) { return static_cast<std::uint32_t>(t.matrix[static_cast<std::size_t>(row * 3 + c)]) & 0xFFFFu; };
    ab[row] = _mm512_set1_epi32(static_cast<int>(m(0) | m(1) << 16));
    cHalf[row] = _mm512_set1_epi32(static_cast<int>(m(2) | static_cast<std::uint32_t>(kHalf) << 16));
  }
  std::size_t done = 0;
  for (; done + 32 <= count; done += 32) {
    auto* p = reinterpret_cast<__m512i*>(pixels + done * 4);
    const __m512i first = _mm512_loadu_si512(p);
    const __m512i second = _mm512_loadu_si512(p + 1);
    __m512i light[3];
    for (int c = 0; c < 3; ++c) {
      const __m512i number = _mm512_packus_epi32(_mm512_and_si512(_mm512_srli_epi32(first, at[c]), low),
                                                 _mm512_and_si512(_mm512_srli_epi32(second, at[c]), low));
      light[c] = Lookup256(t.linear16[static_cast<std::size_t>(c)].data(), number);
    }
    const __m512i xyFirst = _mm512_unpacklo_epi16(light[0], light[1]);
    const __m512i xySecond = _mm512_unpackhi_epi16(light[0], light[1]);
    const __m512i z1First = _mm512_unpacklo_epi16(light[2], ones);
    const __m512i z1Second = _mm512_unpackhi_epi16(light[2], ones);
    __m512i outFirst = _mm512_andnot_si512(_mm512_set1_epi32(0x00FFFFFF), first);
    __m512i outSecond = _mm512_andnot_si512(_mm512_set1_epi32(0x00FFFFFF), second);
    for (int row = 0; row < 3; ++row) {
      const __m512i srgb = _mm512_packus_epi32(Row(xyFirst, z1First, ab[row], cHalf[row]),
                                               Row(xySecond, z1Second, ab[row], cHalf[row]));
      const __m512i number = Encode(t, srgb);
      outFirst = _mm512_or_si512(outFirst, _mm512_slli_epi32(_mm512_unpacklo_epi16(number, zero), at[row]));
      outSecond = _mm512_or_si512(outSecond, _mm512_slli_epi32(_mm512_unpackhi_epi16(number, zero), at[row]));
    }
    _mm512_storeu_si512(p, outFirst);
    _mm512_storeu_si512(p + 1, outSecond);
  }
  return done;
}
#endif

}  // namespace

void SrgbTables::ApplyPlain(std::uint8_t* pixels, std::size_t count, int red) const {
  // A block at a time, in three passes: the curves' lookups, the matrix
  // over the block's channels side by side (which the compiler runs on
  // vector instructions), and sRGB's curve.
  constexpr std::size_t kBlock = 256;
  std::int32_t r[kBlock], g[kBlock], b[kBlock];
  const int blue = 2 - red;
  const std::int32_t* m = matrix.data();
  for (std::size_t done = 0; done < count; done += kBlock) {
    const std::size_t n = std::min(kBlock, count - done);
    std::uint8_t* p = pixels + done * 4;
    for (std::size_t i = 0; i < n; ++i) {
      r[i] = linear[0][p[i * 4 + red]];
      g[i] = linear[1][p[i * 4 + 1]];
      b[i] = linear[2][p[i * 4 + blue]];
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t outR = (m[0] * r[i] + m[1] * g[i] + m[2] * b[i] + kHalf) >> kMatrixBits;
      const std::int32_t outG = (m[3] * r[i] + m[4] * g[i] + m[5] * b[i] + kHalf) >> kMatrixBits;
      const std::int32_t outB = (m[6] * r[i] + m[7] * g[i] + m[8] * b[i] + kHalf) >> kMatrixBits;
      r[i] = std::min(std::max(outR, 0), kOne);
      g[i] = std::min(std::max(outG, 0), kOne);
      b[i] = std::min(std::max(outB, 0), kOne);
    }
    for (std::size_t i = 0; i < n; ++i) {
      p[i * 4 + red] = encode[static_cast<std::size_t>(r[i])];
      p[i * 4 + 1] = encode[static_cast<std::size_t>(g[i])];
      p[i * 4 + blue] = encode[static_cast<std::size_t>(b[i])];
    }
  }
}

void SrgbTables::PrepareVectorTables() {
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t v = 0; v < 256; ++v) linear16[c][v] = static_cast<std::uint16_t>(linear[c][v]);
  }
  // threshold[n]: the least light whose number is at least n; past the
  // last light for numbers the curve never reaches.
  std::array<std::uint32_t, 256> threshold{};
  std::size_t light = 0;
  for (std::size_t n = 1; n < 256; ++n) {
    while (light <= static_cast<std::size_t>(kOne) && encode[light] < n) ++light;
    threshold[n] = static_cast<std::uint32_t>(light);
  }
  for (std::size_t s = 0; s < 8; ++s) {
    const std::size_t step = std::size_t{1} << s;
    for (std::size_t range = 0; range * 2 * step + step < 256; ++range) {
      searchSteps[s][range] = static_cast<std::uint16_t>(threshold[range * 2 * step + step]);
    }
  }
  vectorTablesReady = std::all_of(matrix.begin(), matrix.end(), [](std::int32_t m) { return m >= -32768 && m <= 32767; });
}

void SrgbTables::Apply(std::uint8_t* pixels, std::size_t count, int red) const {
  std::size_t done = 0;
#ifdef TAVRIN_SRGB_WIDE
  if (vectorTablesReady && imaging::UsableVectorLoops() >= imaging::VectorLoops::Wide512) {
    done = ApplyWide512(*this, pixels, count, red);
  }
#endif
  ApplyPlain(pixels + done * 4, count - done, red);
}

}  // namespace files
