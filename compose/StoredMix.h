#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace compose {

// The modes that work on the values as stored. Each mixes n pixel words:
// out[i] from left[i] and right[i], a null side counting as black, green
// and blue from the right word, the fourth bytes ORed; out may be left or
// right itself.

// Red from the left word: the bytes the channel filters and an OR blit
// give.
void MixColour(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n);

// Red is the left word's luma 0.299 r + 0.587 g + 0.114 b, rounded.
void MixHalfColour(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n);

// Red is 255 * ((0.7 g + 0.3 b) / 255)^(1/1.5) of the left word, rounded.
// It depends on 7 g + 3 b alone: the table holds it, already shifted to
// the red byte, for each of that sum's 2551 values.
using OptimisedReds = std::array<std::uint32_t, 7 * 255 + 3 * 255 + 1>;
const OptimisedReds& OptimisedRedTable();
void MixOptimised(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n);
// The same with AVX-512 gathers; only on a processor that has them
// (RunsAvx512).
void MixOptimisedAvx512(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n);

}  // namespace compose
