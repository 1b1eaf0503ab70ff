#pragma once
#include <optional>

#include "draw/Rect.h"
#include "files/ByteSpan.h"

namespace files {

// The size a picture file declares in its header, read without decoding:
// a JPEG's first frame (for a stereo file, its first view), a PNG's IHDR,
// a bitmap's info header, a GIF's logical screen. Only an estimate of what
// decoding it will take (the decoder still checks everything); nothing for
// any other content.
std::optional<draw::Size> DeclaredPictureSize(ByteSpan bytes);

}  // namespace files
