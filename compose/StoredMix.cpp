/*
 * Mixes two rows of pixel words into one. Each mode takes green and blue from the right word and
 * derives red from the left word in its own way. The optimised mode reads its red from a
 * 2551-entry table that is built once and is shared with the AVX-512 path.
 */
#include "compose/StoredMix.h"

#include <cmath>

#include "imaging/Vectorize.h"

namespace compose {
namespace {

constexpr std::uint32_t kRed = 0x00FF0000u;
constexpr std::uint32_t kGreenBlue = 0x0000FFFFu;
constexpr std::uint32_t kFourth = 0xFF000000u;

}  // namespace

TAVRIN_ALSO_FOR_AVX2 void MixColour(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out,
                                    std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // A null side reads as 0, so it adds no colour and no fourth-byte bits.
    const std::uint32_t l = left ? left[i] : 0, r = right ? right[i] : 0;
    out[i] = (l & (kRed | kFourth)) | (r & (kGreenBlue | kFourth));
  }
}

// 0.299, 0.587 and 0.114 in thousandths make the rounding exact in integers.
TAVRIN_ALSO_FOR_AVX2 void MixHalfColour(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out,
                                        std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t l = left ? left[i] : 0, r = right ? right[i] : 0;
    // Adding 500 before dividing rounds to nearest. Pure red 255 gives (76245 + 500) / 1000 = 76,
    // and white gives 255, so the result always fits the red byte.
    const std::uint32_t luma = (299 * ((l >> 16) & 0xFF) + 587 * ((l >> 8) & 0xFF) + 114 * (l & 0xFF) + 500) / 1000;
    out[i] = (luma << 16) | (r & kGreenBlue) | ((l | r) & kFourth);
  }
}

const OptimisedReds& OptimisedRedTable() {
  static const OptimisedReds table = [] {
    OptimisedReds t{};
    for (std::size_t s = 0; s < t.size(); ++s) {
      // Index s is 7g + 3b, so s / 2550 equals (0.7g + 0.3b) / 255. For example, s = 2550 gives
      // 255 << 16.
      t[s] = static_cast<std::uint32_t>(std::lround(255 * std::pow(s / 2550.0, 1 / 1.5))) << 16;
    }
    return t;
  }();
  return table;
}

void MixOptimised(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n) {
  const std::uint32_t* red = OptimisedRedTable().data();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t l = left ? left[i] : 0, r = right ? right[i] : 0;
    // The index is at most 7·255 + 3·255 = 2550, which is the table's last entry.
    out[i] = red[7 * ((l >> 8) & 0xFF) + 3 * (l & 0xFF)] | (r & kGreenBlue) | ((l | r) & kFourth);
  }
}

}  // namespace compose
