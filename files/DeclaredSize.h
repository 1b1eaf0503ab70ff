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
// a single pixel is decoded, by the declared-size function of the readers'
// row its content is (files/PictureReaders.h). Nothing when the headers
// cannot be read or the content is of no kind the readers take; the
// decoder then judges the file.
std::optional<PictureSize> DeclaredPictureSize(ByteSpan file);

// The rows' functions, each for its own content: a JPEG's frame header
// (also a stereo file's view), a bitmap's or an icon's information header
// (an icon's largest image), a GIF's screen, a PNG's header chunk. (TIFF
// and WebP: files/TiffDecoder.h, files/WebpDecoder.h.)
std::optional<PictureSize> DeclaredJpegSize(ByteSpan jpeg);
std::optional<PictureSize> DeclaredBitmapSize(ByteSpan file);
std::optional<PictureSize> DeclaredGifSize(ByteSpan file);
std::optional<PictureSize> DeclaredIconSize(ByteSpan file);
std::optional<PictureSize> DeclaredPngSize(ByteSpan file);

}  // namespace files
