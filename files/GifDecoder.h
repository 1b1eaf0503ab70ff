#pragma once
#include "files/ByteSpan.h"
#include "files/DecodedPicture.h"

namespace files {

bool LooksLikeGif(ByteSpan data);

// The first frame of a GIF file as a viewer shows it before any animation:
// drawn at its place on the file's logical screen, which is otherwise
// transparent, with the frame's transparent colour honoured. nullptr for a
// damaged file, a palette index past the colour table, a screen or frame
// over the program's size limits, or no memory.
DecodedPicturePtr DecodeGif(ByteSpan data);

}  // namespace files
