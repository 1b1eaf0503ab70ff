#pragma once
#include <span>

#include "draw/Bitmap.h"
#include "files/PictureEncoders.h"

namespace files {

// Writes the frames (all of one size) as an animated GIF file that loops
// for ever (the NETSCAPE2.0 application extension), each frame shown for
// the delay, with one palette shared by all frames so that a colour stays
// the same from frame to frame. May throw std::bad_alloc.
EncodeStatus WriteAnimatedGif(std::span<const draw::Bitmap* const> frames, int delayCentiseconds, int fd);

}  // namespace files
