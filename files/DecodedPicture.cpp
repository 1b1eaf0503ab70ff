/*
 * Allocates a picture's pixel block through draw's pixel memory and frees it in the destructor,
 * one block per picture.
 */
#include "files/DecodedPicture.h"

#include <new>

#include "files/PictureLimits.h"

namespace files {

std::unique_ptr<DecodedPicture> DecodedPicture::Create(int width, int height, bool zeroed) {
  if (!PictureSizeAllowed(width, height)) return nullptr;
  const draw::PixelBlock block = draw::AcquirePixels(static_cast<std::size_t>(width) * height,
                                                     zeroed ? draw::Fill::Zeroed : draw::Fill::Undefined);
  if (block.data == nullptr) return nullptr;
  DecodedPicture* picture = new (std::nothrow) DecodedPicture(width, height, block);
  // If the object itself cannot be allocated, the block is released so that it does not leak.
  if (picture == nullptr) draw::ReleasePixels(block);
  return std::unique_ptr<DecodedPicture>(picture);
}

DecodedPicture::~DecodedPicture() { draw::ReleasePixels(block_); }

}  // namespace files
