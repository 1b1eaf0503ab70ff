#pragma once
#include "draw/Bitmap.h"
#include "draw/Color.h"
#include <optional>

#include "files/ByteSpan.h"
#include "files/DeclaredSize.h"
#include "files/DecodedPicture.h"

namespace files {

// Whether the bytes begin like a WebP file ("RIFF", a size, "WEBP").
bool LooksLikeWebp(ByteSpan data);

// A still WebP picture (lossy or lossless, with or without alpha) decoded
// by libwebp into straight RGBA. nullptr for an animation, a damaged file,
// one over the program's size limits, or no memory.
DecodedPicturePtr DecodeWebp(ByteSpan data);

// The size its headers declare (VP8, VP8L, or VP8X's canvas), read before
// any pixel; nothing when they cannot be read.
std::optional<PictureSize> DeclaredWebpSize(ByteSpan data);

// Whether it is an animation, which the decoder does not read.
bool IsAnimatedWebp(ByteSpan data);

// The same straight into a new 32-bit bitmap, drawn over the background
// (kNoColor: black): the very pixels RasterizePicture gives for
// DecodeWebp's picture. Owned by the caller, or nullptr.
draw::HBITMAP DecodeWebpBitmap(ByteSpan data, draw::COLORREF background);

}  // namespace files
