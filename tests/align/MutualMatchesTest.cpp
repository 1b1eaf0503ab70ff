#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <tuple>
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

// The matches by their definition: i's nearest j (the first among equals)
// clearly nearer than i's runner-up, and i the same for j among all of a.
align::MatchPairs PlainMutual(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b, float ratio) {
  const auto clear = [ratio](const std::vector<int>& distances) {
    int best = 0;
    for (std::size_t k = 1; k < distances.size(); ++k) best = distances[k] < distances[best] ? static_cast<int>(k) : best;
    int second = std::numeric_limits<int>::max();
    for (std::size_t k = 0; k < distances.size(); ++k) {
      if (static_cast<int>(k) != best) second = std::min(second, distances[k]);
    }
    return distances[best] < ratio * second ? best : -1;
  };
  align::MatchPairs pairs;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::vector<int> row;
    for (const std::uint64_t w : b) row.push_back(std::popcount(a[i] ^ w));
    const int j = clear(row);
    if (j < 0) continue;
    std::vector<int> column;
    for (const std::uint64_t w : a) column.push_back(std::popcount(w ^ b[j]));
    if (clear(column) == static_cast<int>(i)) pairs.emplace_back(static_cast<int>(i), j);
  }
  return pairs;
}

// The scan that keeps every row's and column's two nearest in one pass
// (its halves on two cores) against the definition, with many equal
// distances (descriptors of few bits), odd and even counts, and rows that
// have several equally near columns in either half.
TEST(MutualMatches, EqualTheDefinition) {
  std::uint64_t state = 7;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state;
  };
  for (const auto& [rowsA, rowsB, bits] : {std::tuple{2, 2, 64}, {3, 5, 4}, {41, 38, 6}, {64, 64, 3}, {301, 290, 12}}) {
    std::vector<std::uint64_t> a, b;
    const std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
    for (int i = 0; i < rowsA; ++i) a.push_back(next() & mask);
    for (int j = 0; j < rowsB; ++j) b.push_back(next() & mask);
    const std::vector<std::uint8_t> ba = Rows(a), bb = Rows(b);
    const Descriptors da{ba.data(), rowsA, 8}, db{bb.data(), rowsB, 8};
    for (const float ratio : {0.8f, 1.0f}) {
      EXPECT_EQ(align::MutualMatches(da, db, ratio), PlainMutual(a, b, ratio)) << rowsA << " " << bits << " " << ratio;
    }
  }
}

}  // namespace
