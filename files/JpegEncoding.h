#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "draw/Bitmap.h"
#include "files/PictureEncoders.h"

namespace files {

// How a JPEG stream is encoded. The defaults are the saves' own: quality
// 95, full-resolution colour and a JFIF header.
struct JpegSettings {
  int quality = kJpegQuality;
  bool chromaSubsampling = false;  // 4:2:0 instead of 4:4:4
  // Off for files whose first segment must be another one (Exif wants to
  // come right after the start marker).
  bool jfifHeader = true;
};

// A marker segment written right after the header: the marker (0xE0 + n
// for APPn) and its body, at most 65533 bytes.
struct JpegMarkerSegment {
  unsigned marker = 0;
  std::vector<std::uint8_t> body;
};

constexpr std::size_t kMaxJpegSegmentBody = 65533;

// Encodes the picture into out (replacing what it held), the segments
// after the start marker (and the JFIF header, when written) in the order
// given. kTooLarge for a side over the JPEG limit or a segment body over
// kMaxJpegSegmentBody; kNoMemory when the stream cannot be held. May throw
// std::bad_alloc.
EncodeStatus EncodeJpegBytes(const draw::Bitmap& image, const JpegSettings& settings,
                             std::span<const JpegMarkerSegment> segments, std::vector<std::uint8_t>& out);

// Puts the photograph's Exif, made for this picture, first among the
// segments (Exif comes right after the start marker, so no JFIF header
// then). Nothing for a photograph without Exif, or a block too large for
// one segment.
void AddExifSegment(const ExifDirectories& photograph, draw::Size size, JpegSettings& settings,
                    std::vector<JpegMarkerSegment>& segments);
inline void AddExifSegment(const ExifDirectories& photograph, const draw::Bitmap& image, JpegSettings& settings,
                           std::vector<JpegMarkerSegment>& segments) {
  AddExifSegment(photograph, draw::Size{image.Width(), image.Height()}, settings, segments);
}

// Writes all the bytes to the descriptor; FALSE when any could not be.
bool WriteAllBytes(int fd, std::span<const std::uint8_t> bytes);

}  // namespace files
