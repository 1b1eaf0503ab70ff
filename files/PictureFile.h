#pragma once
#include <string>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"
#include "files/PictureReaders.h"

namespace files {

// A picture file's pixels as a new 32-bit picture owned by the caller, or
// nullptr. The reader comes from the name (ReaderForName): bitmap files
// are read pixel for pixel at their own size and the background plays no
// part; icons, JPEG and GIF files go to the picture decoder and are drawn
// over the background (kNoColor: over nothing, that is black). Only a
// regular file is read. The scope says which readers the name and the
// content may choose (ReaderScope): by default the open commands' own.
draw::HBITMAP DecodePictureFile(const std::string& path, draw::COLORREF background,
                                ReaderScope scope = ReaderScope::kOpenCommands);

// The picture decoder's way with a file's bytes: whatever content kind of
// the scope they hold, whatever the name said, decoded and drawn over the
// background as RasterizePicture draws. nullptr for content no reader of
// the scope recognises, a file larger than its kind's decoder walks, or one
// that cannot be decoded.
draw::HBITMAP DecodeOverBackground(ByteSpan file, draw::COLORREF background,
                                   ReaderScope scope = ReaderScope::kOpenCommands);

// Draws a decoded picture at its natural size over the background colour
// (kNoColor: nothing is painted first, so transparent parts stay black)
// into a new picture owned by the caller. nullptr for a missing picture or
// no memory.
draw::HBITMAP RasterizePicture(const DecodedPicture* picture, draw::COLORREF background);

}  // namespace files
