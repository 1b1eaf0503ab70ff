#pragma once
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

// The picture decoder for the kinds that are drawn over a background
// (icons, JPEG and GIF files): it recognises what the bytes hold, whatever
// the file's name said, and decodes JPEG, GIF, icon and bitmap content.
// The natural size of the result is its pixel size. nullptr for any other
// content or a file that cannot be decoded.
DecodedPicturePtr DecodePicture(ByteSpan data);

}  // namespace files
