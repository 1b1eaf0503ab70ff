#pragma once
#include <cstdint>

#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

// The orientation tag of an Exif block (the body of a JPEG APP1 segment,
// starting with "Exif\0\0"): 1 to 8 as a camera writes it, 1 (upright) when
// the block holds no valid tag.
int ExifOrientation(ByteSpan app1);

// The picture as it is meant to be seen: mirrored and/or turned by
// quarter turns as the orientation says. Returns the picture itself for
// orientation 1 or an unknown value; nullptr when memory runs out.
DecodedPicturePtr ApplyOrientation(DecodedPicturePtr picture, int orientation);

// The same for a stored width x height array of 32-bit pixels, written to
// dst, which holds as many (height x width when the sides swap). The pixels
// are moved whole, whatever their byte order.
void OrientPixels(const std::uint32_t* src, int width, int height, int orientation, std::uint32_t* dst);

}  // namespace files
