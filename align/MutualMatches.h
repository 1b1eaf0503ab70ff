#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace align {

// Binary descriptors, `bytes` a row (a multiple of 8), rows packed.
struct Descriptors {
  const std::uint8_t* data = nullptr;
  int rows = 0;
  int bytes = 0;
};

// Pairs (i, j) where descriptor j of b is the nearest (Hamming distance) to
// i of a and clearly nearer than the runner-up (distance below ratio times
// the second's), and i is so for j among all of a. One pass over all
// pairs keeps the two nearest of every row and every column at once.
std::vector<std::pair<int, int>> MutualMatches(const Descriptors& a, const Descriptors& b, float ratio);

// The same with each i of a compared only to the j of b whose row lies
// within band of the row predicted for i (rowA: predicted rows of a, rowB:
// rows of b): a feature's twins elsewhere in a repeated pattern neither
// match it nor spoil its ratio.
std::vector<std::pair<int, int>> BandedMutualMatches(const Descriptors& a, const Descriptors& b, float ratio,
                                                     const std::vector<double>& rowA,
                                                     const std::vector<double>& rowB, double band);

}  // namespace align
