#pragma once
#include <cstddef>
#include <cstdint>

#include "files/ByteSpan.h"

namespace files {

// A device-independent pixel array as bitmap files and icons store it: an
// information header (any of the sizes in use), optional colour masks, a
// palette and the pixel rows. Shared by the bitmap-file reader and the icon
// decoder.
struct DibLayout {
  enum Compression { kRgb, kRle8, kRle4, kBitFields };

  int width = 0;
  int height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  int bitCount = 0;
  Compression compression = kRgb;
  // Masks for 16- and 32-bit pixels (alphaMask 0: no alpha in the pixels).
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  // Whether the pixels carry an alpha value (32-bit pixels or an alpha mask).
  bool hasAlpha = false;
  std::uint32_t palette[256] = {};  // 0x00RRGGBB
  int paletteSize = 0;
  // Offsets from the start of the information header: where the palette
  // begins (after the header and any masks), and where it ends, which is
  // where the pixels follow when nothing else says where they are.
  std::size_t paletteStart = 0;
  std::size_t headerBytes = 0;
  std::uint64_t stride = 0;  // bytes of one uncompressed row
};

// Reads the information header that starts the span, its masks and its
// palette. paletteEnd, when not 0, bounds the palette (a bitmap file's
// pixel offset, counted from the start of the header). An icon image
// stores its colour rows and its transparency mask one above the other, so
// its header's height is halved. FALSE for anything malformed, unsupported,
// or larger than the program accepts.
bool ParseDibHeader(ByteSpan dib, std::size_t paletteEnd, bool iconImage, DibLayout& layout);

// Decodes the pixel data into width*height words 0xAARRGGBB, top row first.
// With alpha, AA is the pixel's own where hasAlpha says so and 255
// otherwise; without, it is 0 (the bitmap reader gives colour only).
// Run-length coded pictures need out zeroed: pixels the stream skips stay
// black. FALSE (output unspecified) for truncated data, runs or moves
// beyond the picture, or a palette index past the palette.
bool DecodeDibPixels(const DibLayout& layout, ByteSpan bits, std::uint32_t* out, bool withAlpha);
bool IsRunLength(const DibLayout& layout);

}  // namespace files
