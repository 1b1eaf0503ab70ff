#pragma once
#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

bool LooksLikePng(ByteSpan data);

// Decodes a PNG image (a PNG file, or one an icon embeds) into straight
// RGBA, any colour type and depth (16-bit samples rounded to 8 bits),
// transparency kept. nullptr for a damaged file, a picture over the
// program's size limits, or no memory.
DecodedPicturePtr DecodePng(ByteSpan data);

// The same PNG straight into a new 32-bit bitmap of the drawing layer,
// drawn over the background (kNoColor: black) as a photo viewer shows it:
// the very pixels RasterizePicture gives for DecodePng's picture, without
// that intermediate picture. Owned by the caller; nullptr where DecodePng
// gives nullptr.
draw::HBITMAP DecodePngBitmap(ByteSpan data, draw::COLORREF background);

}  // namespace files
