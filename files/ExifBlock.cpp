/*
 * Copies the body of a JPEG's Exif APP1 segment, signature included, into a new vector.
 */
#include "files/ExifBlock.h"

#include "files/JpegSegments.h"

namespace files {

std::vector<std::uint8_t> ExifBlockOf(ByteSpan jpeg) {
  const ByteSpan body = FindJpegSegment(jpeg, 0xE1, kExifSignature).body;
  return std::vector<std::uint8_t>(body.data(), body.data() + body.size());
}

}  // namespace files
