#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace files {

// The tables a profile of curves and a matrix runs on: each channel's
// number to linear light (kOne is 1), the 3x3 matrix (1 << kMatrixBits is
// 1) from those to sRGB's linear light, and sRGB's curve from linear light
// back to numbers. The matrix's steps are coarser than the light's, so that
// a sum of three products of coefficients up to kLargestCoefficient stays
// within 32 bits.
struct SrgbTables {
  static constexpr int kOneBits = 14;
  static constexpr std::int32_t kOne = 1 << kOneBits;
  static constexpr int kMatrixBits = 12;
  static constexpr double kLargestCoefficient = 8.0;
  std::array<std::array<std::int32_t, 256>, 3> linear{};
  std::array<std::int32_t, 9> matrix{};
  std::array<std::uint8_t, kOne + 1> encode{};

  // The same tables in the shape the vector loops look them up in, made
  // from those above once they are filled: the curves in 16 bits, and
  // sRGB's curve as the least light that gives each number 1 to 255 (the
  // curve rises), ordered for a binary search.
  void PrepareVectorTables();

  // Converts count 4-byte pixels in place, the fourth byte kept; red is the
  // offset of red in a pixel (0 or 2). One entry: vector loops where the
  // processor runs them, giving exactly the numbers of the plain loop.
  void Apply(std::uint8_t* pixels, std::size_t count, int red) const;
  void ApplyPlain(std::uint8_t* pixels, std::size_t count, int red) const;

  alignas(64) std::array<std::array<std::uint16_t, 256>, 3> linear16{};
  // searchSteps[s] for the step of 2^s: the thresholds at 2^s, 3 * 2^s,
  // 5 * 2^s ... (the middles of the ranges still open at that step).
  alignas(64) std::array<std::array<std::uint16_t, 128>, 8> searchSteps{};
  // Whether the matrix fits the vector loops' 16-bit coefficients.
  bool vectorTablesReady = false;
};

}  // namespace files
