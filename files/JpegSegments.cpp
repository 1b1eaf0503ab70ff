#include "files/JpegSegments.h"

#include <cstring>

namespace files {
namespace {

// Walks the marker segments before the first picture's scan, handing each
// (marker, body, body's offset) to found() until it returns TRUE; returns
// that segment, or an empty one when none is found or the markers stop
// making sense.
template <typename Found>
JpegSegment WalkSegments(ByteSpan jpeg, Found found) {
  std::uint32_t v = 0;
  if (!jpeg.U16BE(0, v) || v != 0xFFD8) return {};
  std::size_t at = 2;
  for (;;) {
    if (!jpeg.U8(at, v) || v != 0xFF) return {};
    while (jpeg.U8(at, v) && v == 0xFF) ++at;  // fill bytes
    std::uint32_t code = 0;
    if (!jpeg.U8(at, code)) return {};
    ++at;
    // The scan starts, or the picture ends: no more header segments.
    if (code == 0xDA || code == 0xD9) return {};
    // Markers without a length field.
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;
    std::uint32_t length = 0;
    if (!jpeg.U16BE(at, length) || length < 2 || !jpeg.Has(at, length)) return {};
    const ByteSpan body = jpeg.Sub(at + 2, length - 2);
    if (found(code, body)) return {body, at + 2};
    at += length;
  }
}

// Start-of-frame markers: every coding process, not the table and
// restart markers that share their range.
bool IsFrameMarker(std::uint32_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

}  // namespace

JpegSegment FindJpegSegment(ByteSpan jpeg, unsigned marker, std::string_view signature) {
  return WalkSegments(jpeg, [&](std::uint32_t code, ByteSpan body) {
    return code == marker && body.size() >= signature.size() &&
           std::memcmp(body.data(), signature.data(), signature.size()) == 0;
  });
}

JpegFrame ReadJpegFrame(ByteSpan jpeg) {
  const ByteSpan body = WalkSegments(jpeg, [](std::uint32_t code, ByteSpan) { return IsFrameMarker(code); }).body;
  JpegFrame frame;
  std::uint32_t height = 0, width = 0, components = 0;
  if (!body.U16BE(1, height) || !body.U16BE(3, width) || !body.U8(5, components)) return frame;
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  frame.components = static_cast<int>(components);
  return frame;
}

}  // namespace files
