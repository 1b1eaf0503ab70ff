#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "compose/AnaglyphMixer.h"
#include "compose/MixMatrices.h"

namespace compose {

// The linear-light mix as lookups: for each of the six inputs (the left
// picture's red, green, blue, then the right's) and each stored value, that
// value's light times the matrix column, as the output's blue, green, red
// and an unused fourth. An output's light is then a sum of six rows, and a
// black input's row is zero.
struct AnaglyphMixer::LinearColumns {
  struct alignas(16) Row {
    std::array<float, 4> light;
  };
  std::array<std::array<Row, 256>, 6> inputs;
  // The matrices themselves, [output blue, green, red][input], for code that
  // multiplies instead of looking up.
  std::array<std::array<float, 6>, 3> matrix;
};

AnaglyphMixer::LinearColumns MakeLinearColumns(const MixMatrices& matrices);

// The portable mix of n pixels, by lookups in these rows and in
// ByteOfLinearTable; null sides are black.
void MixLinearPortable(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                       const std::uint32_t* right, std::uint32_t* out, std::size_t n);

// The same with AVX2 and FMA, or with AVX-512, which compute the sRGB curve
// (SrgbCurveFits) instead of looking it up; only on a processor that has
// them. Results may differ from the portable ones by 1 where the exact
// value lies near a half.
bool RunsAvx2();
void MixLinearAvx2(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                   const std::uint32_t* right, std::uint32_t* out, std::size_t n);
bool RunsAvx512();
void MixLinearAvx512(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                     const std::uint32_t* right, std::uint32_t* out, std::size_t n);

}  // namespace compose
