#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "draw/PixelMemory.h"

namespace files {

// A picture as the picture decoder delivers it, before it is drawn over a
// background: width*height pixels, top row first, each the bytes red,
// green, blue and straight (not premultiplied) alpha.
class DecodedPicture {
 public:
  // nullptr for a size the program refuses or when memory runs out. The
  // pixels start fully transparent when zeroed, unspecified otherwise.
  static std::unique_ptr<DecodedPicture> Create(int width, int height, bool zeroed);
  ~DecodedPicture();
  DecodedPicture(const DecodedPicture&) = delete;
  DecodedPicture& operator=(const DecodedPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * height_; }
  std::uint8_t* Pixels() { return reinterpret_cast<std::uint8_t*>(block_.data); }
  const std::uint8_t* Pixels() const { return reinterpret_cast<const std::uint8_t*>(block_.data); }
  std::uint8_t* Row(int y) { return Pixels() + static_cast<std::size_t>(y) * width_ * 4; }
  const std::uint8_t* Row(int y) const { return Pixels() + static_cast<std::size_t>(y) * width_ * 4; }

 private:
  DecodedPicture(int width, int height, draw::PixelBlock block)
      : width_(width), height_(height), block_(block) {}
  int width_;
  int height_;
  draw::PixelBlock block_;
};

using DecodedPicturePtr = std::unique_ptr<DecodedPicture>;

}  // namespace files
