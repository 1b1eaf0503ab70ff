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

// Matched features: (i of a, j of b).
using MatchPairs = std::vector<std::pair<int, int>>;

// Pairs (i, j) where descriptor j of b is the nearest (Hamming distance) to
// i of a and clearly nearer than the runner-up (distance below ratio times
// the second's), and i is so for j among all of a. One pass over all
// pairs keeps the two nearest of every row and every column at once.
MatchPairs MutualMatches(const Descriptors& a, const Descriptors& b, float ratio);

// Where each feature of a is predicted in b, and where b's features are:
// i and j are compared only when j's row lies within band of i's
// predicted row and j's column minus i's predicted column lies within
// parallaxLow..parallaxHigh.
struct MatchGuide {
  std::vector<double> rowA, columnA;
  std::vector<double> rowB, columnB;
  double band = 0.0;
  double parallaxLow = 0.0, parallaxHigh = 0.0;
};

// The same as MutualMatches with each i of a compared only where the guide
// allows: a feature's twins elsewhere in a repeated pattern neither match
// it nor spoil its ratio. A j compared with one i alone is that one's
// when it is the nearest for it.
MatchPairs GuidedMutualMatches(const Descriptors& a, const Descriptors& b, float ratio, const MatchGuide& guide);

}  // namespace align
