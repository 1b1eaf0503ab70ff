#pragma once
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

bool LooksLikePng(ByteSpan data);

// Decodes a PNG image (as icons embed them) into straight RGBA, any colour
// type and depth, transparency kept. nullptr for a damaged file, a picture
// over the program's size limits, or no memory.
DecodedPicturePtr DecodePng(ByteSpan data);

}  // namespace files
