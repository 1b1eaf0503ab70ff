#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "align/MutualMatches.h"

namespace {

using align::Descriptors;

// 8-byte descriptors: a pattern's corner has twins that are bit for bit
// alike; the other features differ from it in many bits.
std::vector<std::uint8_t> Rows(const std::vector<std::uint64_t>& words) {
  std::vector<std::uint8_t> bytes(words.size() * 8);
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (int b = 0; b < 8; ++b) bytes[i * 8 + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
  }
  return bytes;
}

constexpr std::uint64_t kCorner = 0x00000000FFFFFFFFull;
constexpr std::uint64_t kOther = 0xFFFF0000FFFF0000ull;
constexpr std::uint64_t kThird = 0x0F0F0F0F0F0F0F0Full;

// The first picture's corner and another feature; in the second, the
// corner's two twins (rows 100 and 140) and the others.
TEST(MutualMatches, TwinsOutsideTheBandNeitherMatchNorSpoilTheRatio) {
  const std::vector<std::uint8_t> a = Rows({kCorner, kOther}), b = Rows({kCorner, kCorner, kOther, kThird});
  const Descriptors da{a.data(), 2, 8}, db{b.data(), 4, 8};
  // Unguided, the twins are equally near: no match for the corner.
  const auto plain = align::MutualMatches(da, db, 0.8f);
  EXPECT_EQ(plain, (std::vector<std::pair<int, int>>{{1, 2}}));
  struct Case {
    double predictedRow;
    double parallaxLow;
    std::vector<std::pair<int, int>> expected;
  };
  const Case cases[] = {
      {101, -20, {{0, 0}, {1, 2}}},  // the twin at row 100
      {139, -20, {{1, 2}}},          // the twin at 140, with nothing else in its band to compare: no match
      {120, -20, {{1, 2}}},          // neither twin within the band
      {101, -5, {}},                 // all of b lie at a parallax of -10, beyond the depth allowed
  };
  for (const Case& c : cases) {
    align::MatchGuide guide;
    guide.rowA = {c.predictedRow, 101};
    guide.columnA = {60, 60};
    guide.rowB = {100, 140, 102, 98};
    guide.columnB = {50, 50, 50, 50};
    guide.band = 6.0;
    guide.parallaxLow = c.parallaxLow;
    guide.parallaxHigh = 0;
    EXPECT_EQ(align::GuidedMutualMatches(da, db, 0.8f, guide), c.expected) << c.predictedRow << " " << c.parallaxLow;
  }
}

}  // namespace
