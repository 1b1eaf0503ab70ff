#pragma once
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"
#include "files/PictureReaders.h"

namespace files {

// The picture decoder for the kinds that are drawn over a background
// (icons, JPEG and GIF files): it recognises what the bytes hold, whatever
// the file's name said, and decodes JPEG, GIF, icon and bitmap content.
// The natural size of the result is its pixel size. nullptr for any other
// content or a file that cannot be decoded. The scope of every reader adds
// PNG, TIFF and WebP content.
DecodedPicturePtr DecodePicture(ByteSpan data, ReaderScope scope = ReaderScope::kOpenCommands);

}  // namespace files
