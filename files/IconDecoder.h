#pragma once
#include <cstdint>

#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

bool LooksLikeIcon(ByteSpan data);

// The largest image of an icon file, by the sizes the images themselves
// declare (the directory's byte-sized fields cannot be trusted), the
// deepest colour first among equals. Bitmap images get their transparency
// from their mask, or from their alpha when they carry any; PNG images
// keep theirs. nullptr when no image can be decoded.
DecodedPicturePtr DecodeIcon(ByteSpan data);

// The size of the image DecodeIcon would decode, from its header alone.
bool LargestIconImage(ByteSpan data, std::int64_t& width, std::int64_t& height);

}  // namespace files
