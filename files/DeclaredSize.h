#pragma once
#include <cstdint>
#include <optional>

#include "files/ByteSpan.h"

namespace files {

// A picture's size in pixels.
struct PictureSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t Pixels() const { return width * height; }
};

// The size the headers of a picture file say its picture has, read before
// a single pixel is decoded: a JPEG's frame header, a bitmap's or an
// icon's information header (an icon's largest image), a GIF's screen, a
// HEIF file's primary picture's properties (rotation applied).
// Nothing when the headers cannot be read or the content is of no kind the
// readers take; the decoder then judges the file.
std::optional<PictureSize> DeclaredPictureSize(ByteSpan file);

// The same for JPEG content alone (a stereo file's view).
std::optional<PictureSize> DeclaredJpegSize(ByteSpan jpeg);

}  // namespace files
