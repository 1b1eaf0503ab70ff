#pragma once
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

bool LooksLikeJpeg(ByteSpan data);

// Decodes a JPEG file (greyscale, colour or CMYK) into an opaque picture,
// turned as its Exif orientation says. nullptr for a damaged or truncated
// file, a picture over the program's size limits, a progressive file with
// more scans than any encoder writes, or no memory.
DecodedPicturePtr DecodeJpeg(ByteSpan data);

// Progressive files are refused past this many scans: each scan is a pass
// over the whole picture, so a small hostile file could otherwise keep the
// decoder busy for minutes. Encoders write about ten.
constexpr int kMaxJpegScans = 256;

}  // namespace files
