#pragma once
#include <optional>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/DeclaredSize.h"
#include "files/DecodedPicture.h"
#include "files/HeifStereoGroup.h"

namespace files {

// A HEIF file's primary picture (HEVC, as phones write it) decoded by
// libheif into straight RGBA, the file's rotation, mirror and crop applied.
// nullptr for content that is no HEIF file, a damaged one, a picture over
// the program's size limits, or no memory.
DecodedPicturePtr DecodeHeif(ByteSpan data);

// The same straight into a new bitmap drawn over the background (kNoColor:
// black): the very pixels RasterizePicture gives for DecodeHeif's picture.
// Owned by the caller, or nullptr.
draw::HBITMAP DecodeHeifBitmap(ByteSpan data, draw::COLORREF background);

// The primary picture's size as the file's properties declare it, rotation
// applied, before anything is decoded.
std::optional<PictureSize> DeclaredHeifSize(ByteSpan data);

}  // namespace files
