#pragma once
#include <cstddef>
#include <string_view>

#include "files/ByteSpan.h"

namespace files {

// A marker segment's body (the bytes after its length field) and where it
// starts in the file.
struct JpegSegment {
  ByteSpan body;
  std::size_t offset = 0;
};

// The first segment with the marker (0xE0 + n for APPn) whose body starts
// with the signature, among the segments before the first picture's scan.
// Empty body when there is none, or when the markers stop making sense
// before one is found (the JPEG decoder then judges the file).
JpegSegment FindJpegSegment(ByteSpan jpeg, unsigned marker, std::string_view signature);

// The picture's frame header as stored (before any Exif turn): its size
// and number of colour components; all 0 when no frame header comes before
// the scan.
struct JpegFrame {
  int width = 0;
  int height = 0;
  int components = 0;
  bool operator==(const JpegFrame&) const = default;
};
JpegFrame ReadJpegFrame(ByteSpan jpeg);

}  // namespace files
