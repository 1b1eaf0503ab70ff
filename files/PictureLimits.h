#pragma once
#include <cstdint>

namespace files {

// The largest picture any decoder accepts. A file's header is checked
// against these before a single pixel is decoded, so a few hostile bytes
// that claim a giant picture never make the program reserve memory for it.
// A 48-megapixel phone photo stays far below.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 27;
constexpr std::int64_t kMaxPictureSide = 65535;

constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace files
