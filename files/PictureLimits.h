#pragma once
#include <cstdint>

namespace files {

// The largest picture a load accepts unless told otherwise (tavrin-cli's
// --max-pixels, the window's setting). A file's header is checked against
// the limit before a single pixel is decoded, so a few hostile bytes that
// claim a giant picture never make the program reserve memory for it. A
// 48-megapixel phone photo stays far below.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 27;
constexpr std::int64_t kMaxPictureSide = 65535;

// The most the limit may be raised to, and what the decoders themselves
// refuse whatever the limit: a picture this large, turned, still fits a
// drawing-layer bitmap, and its byte counts fit 32 bits.
constexpr std::int64_t kLargestPixelLimit = std::int64_t{1} << 28;

constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height,
                                  std::int64_t maxPixels = kLargestPixelLimit) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= maxPixels;
}

}  // namespace files
