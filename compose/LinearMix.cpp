/*
 * Mixes the two eyes' pixels in linear light: each input byte's light, already multiplied by its
 * matrix weight, is precomputed per input and value, so a pixel's output is six table rows summed,
 * clamped and encoded back to sRGB through a table.
 */
#include "compose/LinearMix.h"

#include "compose/SrgbTransfer.h"

namespace compose {
namespace {

// Output lanes in the order of a pixel word's bytes.
constexpr int kMatrixRowOfLane[3] = {2, 1, 0};

// Each lane is clamped to [0, 1] and rounded to the nearest table step; lane 0 lands in the word's
// lowest byte.
std::uint32_t EncodeLanes(const float* light, const std::uint8_t* encode) {
  std::uint32_t word = 0;
  for (int lane = 0; lane < 3; ++lane) {
    float l = light[lane];
    l = l < 0.0f ? 0.0f : (l > 1.0f ? 1.0f : l);
    word |= std::uint32_t{encode[static_cast<int>(l * kEncodeSteps + 0.5f)]} << (8 * lane);
  }
  return word;
}

// The side flags are template arguments so a missing side costs no loads and reads as word 0.
template <bool kHasLeft, bool kHasRight>
void MixRunOf(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left, const std::uint32_t* right,
              std::uint32_t* out, std::size_t n) {
  const std::uint8_t* encode = ByteOfLinearTable().data();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t l = kHasLeft ? left[i] : 0;
    const std::uint32_t r = kHasRight ? right[i] : 0;
    // The unused fourth lane is summed too, so each row adds as four floats.
    alignas(16) float light[4] = {0, 0, 0, 0};
    auto add = [&](int input, std::uint32_t value) {
      const float* row = columns.inputs[input][value].light.data();
      for (int lane = 0; lane < 4; ++lane) light[lane] += row[lane];
    };
    if (kHasLeft) {
      // Inputs 0 to 2 take the word's bytes at shifts 16, 8 and 0; the right picture's use 3 to 5
      // the same way.
      add(0, (l >> 16) & 0xFF);
      add(1, (l >> 8) & 0xFF);
      add(2, l & 0xFF);
    }
    if (kHasRight) {
      add(3, (r >> 16) & 0xFF);
      add(4, (r >> 8) & 0xFF);
      add(5, r & 0xFF);
    }
    // The fourth byte is the OR of both inputs' fourth bytes.
    out[i] = EncodeLanes(light, encode) | ((l | r) & 0xFF000000u);
  }
}

}  // namespace

AnaglyphMixer::LinearColumns MakeLinearColumns(const MixMatrices& matrices) {
  AnaglyphMixer::LinearColumns columns{};
  for (int input = 0; input < 6; ++input) {
    const ColourMatrix& m = input < 3 ? matrices.left : matrices.right;
    for (int lane = 0; lane < 3; ++lane) {
      // Lane 0, the word's lowest byte, takes its weight from the matrix's row 2, as
      // kMatrixRowOfLane maps it.
      const double weight = m[kMatrixRowOfLane[lane]][input % 3];
      columns.matrix[lane][input] = static_cast<float>(weight);
      for (int v = 0; v < 256; ++v) {
        columns.inputs[input][v].light[lane] = static_cast<float>(weight * SrgbToLinear(v / 255.0));
      }
    }
  }
  return columns;
}

// Picks one of four specialised loops by which sides are present, so the per-pixel loop carries no
// null checks.
void MixLinearPortable(const AnaglyphMixer::LinearColumns& columns, const std::uint32_t* left,
                       const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  if (left != nullptr && right != nullptr) {
    MixRunOf<true, true>(columns, left, right, out, n);
  } else if (left != nullptr) {
    MixRunOf<true, false>(columns, left, right, out, n);
  } else if (right != nullptr) {
    MixRunOf<false, true>(columns, left, right, out, n);
  } else {
    MixRunOf<false, false>(columns, left, right, out, n);
  }
}

}  // namespace compose
