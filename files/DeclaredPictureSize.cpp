/*
 * Reads a picture's declared width and height straight from its header bytes, choosing the format
 * by the first two bytes. A JPEG needs a walk over its segments. Every result passes through
 * Positive, so it is never zero, negative or above INT32_MAX.
 */
#include "files/DeclaredPictureSize.h"

#include <cstdint>
#include <cstdlib>

namespace files {
namespace {

std::optional<draw::Size> Positive(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return draw::Size{static_cast<int>(width), static_cast<int>(height)};
}

// The first start-of-frame segment's size, walking the segments in order.
std::optional<draw::Size> JpegSize(ByteSpan b) {
  std::size_t at = 2;
  std::uint32_t mark = 0;
  std::uint32_t marker = 0;
  std::uint32_t length = 0;
  // Each segment must begin with 0xFF; any other byte ends the walk with nothing.
  while (b.U8(at, mark) && mark == 0xFF && b.U8(at + 1, marker)) {
    if (marker == 0xFF) {  // fill bytes
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (!b.U16BE(at + 2, length) || length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      std::uint32_t height = 0;
      std::uint32_t width = 0;
      // After the marker and the 2-byte length comes a precision byte, then the height and the
      // width.
      if (!b.U16BE(at + 5, height) || !b.U16BE(at + 7, width)) return std::nullopt;
      return Positive(width, height);
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    // The length counts its own two bytes but not the marker's, hence the extra 2.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<draw::Size> DeclaredPictureSize(ByteSpan b) {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint32_t m0 = 0;
  std::uint32_t m1 = 0;
  if (!b.U8(0, m0) || !b.U8(1, m1)) return std::nullopt;
  if (m0 == 0xFF && m1 == 0xD8) return JpegSize(b);
  // A PNG has an 8-byte signature, then the IHDR length and type, then the width and height at 16
  // and 20.
  if (m0 == 0x89 && m1 == 'P' && b.U32BE(16, w) && b.U32BE(20, h)) return Positive(w, h);
  if (m0 == 'G' && m1 == 'I' && b.U16LE(6, w) && b.U16LE(8, h)) return Positive(w, h);
  if (m0 == 'B' && m1 == 'M' && b.U32LE(18, w) && b.U32LE(22, h)) {
    // A bottom-up bitmap's height is positive, a top-down one's negative.
    return Positive(static_cast<std::int32_t>(w), std::llabs(static_cast<std::int32_t>(h)));
  }
  return std::nullopt;
}

}  // namespace files
