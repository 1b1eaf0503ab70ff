#pragma once
#include <string>

#include "draw/Bitmap.h"
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

// The Windows bitmap-file reader: the file's pixels at the file's own size,
// pixel for pixel, as a 32-bit picture (fourth byte 0). Reads 1-, 4- and
// 8-bit palette pictures, run-length coded ones, 16- and 32-bit pictures
// with or without colour masks, 24-bit pictures, bottom-up and top-down
// rows, and every header size in use. nullptr for anything else, for a
// damaged file, or when memory runs out.
draw::HBITMAP ReadBitmapFile(ByteSpan file);
draw::HBITMAP ReadBitmapFile(const std::string& path);

// Bitmap content reached under another name: opaque, as the bitmap reader
// would give it.
DecodedPicturePtr DecodeBitmapFile(ByteSpan file);

// Whether the bytes begin like a bitmap file.
bool LooksLikeBitmapFile(ByteSpan file);

}  // namespace files
