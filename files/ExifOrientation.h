#pragma once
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

}  // namespace files
