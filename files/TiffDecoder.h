#pragma once
#include "draw/Bitmap.h"
#include "draw/Color.h"
#include <optional>

#include "files/ByteSpan.h"
#include "files/DeclaredSize.h"
#include "files/DecodedPicture.h"

namespace files {

// Whether the bytes begin like a TIFF file (classic or BigTIFF, either
// byte order).
bool LooksLikeTiff(ByteSpan data);

// The first picture of a TIFF file, decoded by libtiff's own whole-picture
// reader: RGB, grey and palette pictures of 8 or 16 bits a sample (16 kept
// to their high 8), in strips or tiles, uncompressed or compressed with
// LZW, Deflate, PackBits or JPEG, and whatever else that reader takes; what
// it refuses is refused. Straight RGBA, transparency kept. nullptr for a
// damaged file, one over the program's size limits, or no memory.
DecodedPicturePtr DecodeTiff(ByteSpan data);

// The size the first directory declares, read before any strip; nothing
// when it cannot be read.
std::optional<PictureSize> DeclaredTiffSize(ByteSpan data);

// Whether the first picture's samples are floating-point numbers, which
// the decoder does not read.
bool HoldsFloatingPointSamples(ByteSpan data);

// The same straight into a new 32-bit bitmap, drawn over the background
// (kNoColor: black): the very pixels RasterizePicture gives for
// DecodeTiff's picture. Owned by the caller, or nullptr.
draw::HBITMAP DecodeTiffBitmap(ByteSpan data, draw::COLORREF background);

}  // namespace files
