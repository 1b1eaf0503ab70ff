#include "files/JpegSegments.h"

#include <cstring>

namespace files {

JpegSegment FindJpegSegment(ByteSpan jpeg, unsigned marker, std::string_view signature) {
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
    if (code == marker && body.size() >= signature.size() &&
        std::memcmp(body.data(), signature.data(), signature.size()) == 0) {
      return {body, at + 2};
    }
    at += length;
  }
}

}  // namespace files
