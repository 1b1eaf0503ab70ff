#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "compose/AnaglyphMixer.h"
#include "compose/MixMatrices.h"
#include "compose/SrgbTransfer.h"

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
  // ByteOfLinearTable, with three spare bytes so that a 32-bit read at any
  // entry stays inside.
  std::array<std::uint8_t, kEncodeSteps + 4> encode;
};

// An input's row is the float product of the float weight and the float
// light, exactly what code that multiplies instead computes: every path
// then gives the same bytes.
AnaglyphMixer::LinearColumns MakeLinearColumns(const MixMatrices& matrices);

// The portable mix of n pixels; null sides are black.
void MixLinearPortable(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                       const std::uint32_t* right, std::uint32_t* out, std::size_t n);

// The same with AVX2 and FMA, or with AVX-512, computing the sRGB curve
// (SrgbCurveFits); only on a processor that has them.
bool RunsAvx2();
void MixLinearAvx2(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                   const std::uint32_t* right, std::uint32_t* out, std::size_t n);
bool RunsAvx512();
void MixLinearAvx512(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                     const std::uint32_t* right, std::uint32_t* out, std::size_t n);

}  // namespace compose
