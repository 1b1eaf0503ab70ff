#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "draw/Bitmap.h"

namespace files {

// Reduces a picture to at most 256 colours for the GIF encoder. A picture
// with 256 colours or fewer keeps them exactly; otherwise the palette comes
// from a median cut of its colours at 5 bits a channel, each entry the mean
// of the pixels it stands for, and every pixel takes the nearest entry. No
// dithering: scattered dots would blur the red and cyan edges.
class PaletteQuantizer {
 public:
  // Throws std::bad_alloc when memory runs out.
  explicit PaletteQuantizer(const draw::Bitmap& image);
  // One palette shared by several pictures (the frames of an animation),
  // as if they were one picture: a colour keeps its index in every frame.
  explicit PaletteQuantizer(std::span<const draw::Bitmap* const> images);

  // Colours as 0x00RRGGBB, at least one.
  const std::vector<std::uint32_t>& Palette() const { return palette_; }
  // The palette index for a pixel word of the picture.
  std::uint8_t IndexOf(std::uint32_t pixel) const;

 private:
  bool CollectExactColours(std::span<const draw::Bitmap* const> images);
  void MedianCut(std::span<const draw::Bitmap* const> images);

  std::vector<std::uint32_t> palette_;
  bool exact_ = false;
  // Exact mode: an open-addressing table of the picture's colours.
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint8_t> values_;
  // Reduced mode: the index for each 15-bit colour cell.
  std::vector<std::uint8_t> cellIndex_;
};

}  // namespace files
