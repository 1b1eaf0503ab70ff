#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "compose/AnaglyphMode.h"
#include "compose/MixMatrices.h"
#include "draw/Bitmap.h"

namespace compose {

// A layer placed in the output: the output pixel (x, y) holds the layer's
// pixel (0, 0). No bitmap: the layer is absent. Where it does not reach, a
// pixel the other layer covers is mixed with `beyond` in its place.
struct PlacedLayer {
  const draw::Bitmap* bitmap = nullptr;
  int x = 0;
  int y = 0;
  std::uint32_t beyond = 0;  // black: the missing eye sees nothing
};

// Which code mixes (linear light and the optimised mode have vector
// versions). Best picks the fastest the processor runs; the others are
// there so that tests can hold each against the definition.
enum class MixPath { Best, Portable, Avx2, Avx512 };

// The per-pixel rule of one anaglyph mode, with its lookup tables computed
// once: build it when the mode is chosen and keep it. Copies share tables.
class AnaglyphMixer {
 public:
  // The colour mode.
  AnaglyphMixer();
  // Colour, half-colour and optimised work on the values as stored; Dubois
  // in linear light.
  static AnaglyphMixer ForMode(AnaglyphMode mode);
  // Any pair of matrices applied in linear light, like Dubois.
  static AnaglyphMixer InLinearLight(const MixMatrices& matrices);

  // Whether this processor can run the path; the one Best stands for.
  static bool Runs(MixPath path);
  static MixPath BestPath();

  // Mixes n pixel words as the drawing layer stores them: out[i] from
  // left[i] and right[i], a null side counting as black. The fourth byte is
  // the two sides' fourth bytes ORed, as an OR blit leaves it. out may be
  // left or right itself, not otherwise overlap them. A path this processor
  // cannot run must not be asked for.
  void MixRun(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, std::size_t n,
              MixPath path = MixPath::Best) const;

  struct LinearColumns;  // the linear-light lookups (compose/LinearMix.h)

 private:
  enum class Kind { Colour, HalfColour, Optimised, LinearLight };
  AnaglyphMixer(Kind kind, std::shared_ptr<const LinearColumns> columns);
  Kind kind_;
  std::shared_ptr<const LinearColumns> columns_;
};

// Writes every pixel of `out` that at least one layer covers with the
// mixer's rule, a layer that does not reach the pixel counting as its
// `beyond` word;
// pixels neither covers keep what they held. `out` may be one of the
// layers' bitmaps when that layer lies at (0, 0). False when out's pixels
// cannot be had for writing (no memory); out is then unchanged.
bool MixAnaglyph(draw::Bitmap& out, PlacedLayer left, PlacedLayer right, const AnaglyphMixer& mixer,
                 MixPath path = MixPath::Best);

}  // namespace compose
