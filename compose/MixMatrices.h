#pragma once
#include <array>

namespace compose {

// A 3x3 colour matrix: rows are the output's red, green and blue, columns
// the input's red, green and blue.
using ColourMatrix = std::array<std::array<double, 3>, 3>;

// The anaglyph as a linear mix: output = clamp(left * L + right * R), L being
// the layer seen by the red (left) eye and R the other.
struct MixMatrices {
  ColourMatrix left;
  ColourMatrix right;
  friend bool operator==(const MixMatrices&, const MixMatrices&) = default;
};

// Red from the left picture, green and blue from the right.
constexpr MixMatrices kColourMatrices{{{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
                                      {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};

// Red is the left picture's luma, so a saturated red object no longer
// reaches only one eye.
constexpr MixMatrices kHalfColourMatrices{{{{0.299, 0.587, 0.114}, {0, 0, 0}, {0, 0, 0}}},
                                          {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};

// The least-squares fit for red/cyan glasses, meant for linear light.
constexpr MixMatrices kDuboisMatrices{
    {{{0.4561, 0.500484, 0.176381}, {-0.0400822, -0.0378246, -0.0157589}, {-0.0152161, -0.0205971, -0.00546856}}},
    {{{-0.0434706, -0.0879388, -0.00155529}, {0.378476, 0.73364, -0.0184503}, {-0.0721527, -0.112961, 1.2264}}}};

}  // namespace compose
