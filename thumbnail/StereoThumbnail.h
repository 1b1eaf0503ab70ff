#pragma once
#include <string>

#include "draw/Bitmap.h"
#include "files/ByteSpan.h"

namespace thumbnail {

// The thumbnail of a stereo file: the colour 3D picture of its two views,
// as the composer makes it with no alignment, fitted within size x size
// (never enlarged). The views are decoded at a reduced JPEG scale, near the
// size asked for. A file holding one picture (an index without a second
// view, a side-by-side file marked flat, a plain JPEG) gives that picture.
// nullptr for a damaged file, a hostile one or no memory. The name only
// serves to recognise ".jps".
draw::OwnedBitmap StereoThumbnail(files::ByteSpan file, const std::string& name, int size);

// Thumbnails are asked for at 128, 256, 512 or 1024; more is a mistake.
constexpr int kMaxThumbnailSize = 4096;

}  // namespace thumbnail
