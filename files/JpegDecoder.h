#pragma once
#include "draw/Bitmap.h"
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

bool LooksLikeJpeg(ByteSpan data);

// Decodes a JPEG file (greyscale, colour or CMYK) into an opaque picture,
// turned as its Exif orientation says. nullptr for a damaged or truncated
// file, a picture over the program's size limits, a progressive file with
// more scans than any encoder writes, or no memory.
DecodedPicturePtr DecodeJpeg(ByteSpan data);

// A colour or grey JPEG file decoded straight into a new 32-bit bitmap of
// the drawing layer, turned as its Exif orientation says: the very pixels
// that RasterizePicture gives for DecodeJpeg's picture (such a file is
// opaque, so the background never shows), without that intermediate
// picture and the pass that draws it. `taken` is false for the files this
// leaves to the general way (CMYK and YCCK inks); when it is true, bitmap
// is the result, owned by the caller, or nullptr for a file that DecodeJpeg
// refuses too, or no memory. With reducedTo positive (previews), the picture
// is decoded at the smallest of the library's scales (eighths) whose longer
// side is at least reducedTo, or at full size when none is: a fraction of
// the work.
struct JpegBitmap {
  draw::HBITMAP bitmap = nullptr;
  bool taken = false;
};
JpegBitmap DecodeJpegBitmap(ByteSpan data, int reducedTo = 0);

// Progressive files are refused past this many scans: each scan is a pass
// over the whole picture, so a small hostile file could otherwise keep the
// decoder busy for minutes. Encoders write about ten.
constexpr int kMaxJpegScans = 256;

}  // namespace files
