/*
 * Decodes icon files by reading the directory and describing each entry's image from its own
 * header. It chooses the image with the largest area, the greatest depth among equal areas. A
 * chosen PNG image goes to DecodePng. A bitmap image is decoded through the DIB parser, given its
 * transparency from its alpha bytes or its mask, and rewritten to RGBA bytes. LargestIconImage and
 * DecodeIcon share ChooseImage, so the size reported is that of the image decoded.
 */
#include "files/IconDecoder.h"

#include <cstdint>

#include "files/Dib.h"
#include "files/PictureLimits.h"
#include "files/PngDecoder.h"

namespace files {
namespace {

// The directory header holds reserved, type and image count, two bytes each, followed by one
// 16-byte entry per image.
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;

struct Candidate {
  ByteSpan image;
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Width times height, compared first when choosing.
  std::int64_t area = 0;
  // Bits per pixel; PNG images count as 32.
  int depth = 0;
  bool png = false;
};

// What an image says about itself, without decoding its pixels.
bool Describe(ByteSpan image, Candidate& c) {
  c.image = image;
  if (LooksLikePng(image)) {
    std::uint32_t w = 0, h = 0;
    // A PNG's width and height sit at bytes 16 and 20, inside the IHDR chunk that follows the
    // 8-byte signature and the chunk's length and type.
    if (!image.U32BE(16, w) || !image.U32BE(20, h) || !PictureSizeAllowed(w, h)) return false;
    c.png = true;
    c.width = w;
    c.height = h;
    c.area = std::int64_t{w} * h;
    c.depth = 32;
    return true;
  }
  DibLayout layout;
  if (!ParseDibHeader(image, 0, true, layout)) return false;
  c.width = layout.width;
  c.height = layout.height;
  c.area = std::int64_t{layout.width} * layout.height;
  c.depth = layout.bitCount;
  return true;
}

bool AnyAlpha(const std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Any nonzero top byte counts as alpha, so an all-zero alpha channel is taken as none.
    if (pixels[i] >> 24) return true;
  }
  return false;
}

DecodedPicturePtr DecodeBitmapImage(ByteSpan image) {
  DibLayout layout;
  if (!ParseDibHeader(image, 0, true, layout)) return nullptr;
  DecodedPicturePtr picture = DecodedPicture::Create(layout.width, layout.height, false);
  if (!picture) return nullptr;
  std::uint32_t* words = reinterpret_cast<std::uint32_t*>(picture->Pixels());
  const ByteSpan bits = image.Sub(layout.headerBytes);
  if (!DecodeDibPixels(layout, bits, words, true)) return nullptr;

  // The mask follows the colour rows: one bit a pixel, bottom row first,
  // rows padded to 32 bits; a set bit is transparent. 32-bit images with
  // any alpha use that instead, as the system does.
  const std::size_t count = picture->PixelCount();
  const bool useAlpha = layout.hasAlpha && AnyAlpha(words, count);
  // Mask rows are whole 32-bit words: width 20 gives 4 bytes, width 33 gives 8.
  const std::uint64_t maskStride = (static_cast<std::uint64_t>(layout.width) + 31) / 32 * 4;
  const std::uint64_t maskAt = layout.stride * static_cast<std::uint64_t>(layout.height);
  // Compared by subtraction, so large sizes cannot overflow. When the mask does not fit, every
  // pixel stays opaque unless alpha is used.
  const bool haveMask = maskAt <= bits.size() && maskStride * layout.height <= bits.size() - maskAt;
  for (int y = 0; y < layout.height; ++y) {
    const std::uint8_t* maskRow =
        haveMask ? bits.data() + maskAt + maskStride * static_cast<std::uint64_t>(layout.height - 1 - y)
                 : nullptr;
    std::uint32_t* row = words + static_cast<std::size_t>(y) * layout.width;
    for (int x = 0; x < layout.width; ++x) {
      // The word is read whole before its four bytes are overwritten in place.
      const std::uint32_t w = row[x];
      std::uint32_t alpha = 255;
      if (useAlpha) {
        alpha = w >> 24;
      } else if (maskRow != nullptr && (maskRow[x / 8] & (0x80 >> (x % 8)))) {
        alpha = 0;
      }
      // From 0xAARRGGBB to the bytes red, green, blue, alpha.
      std::uint8_t* p = reinterpret_cast<std::uint8_t*>(row + x);
      p[0] = static_cast<std::uint8_t>(w >> 16);
      p[1] = static_cast<std::uint8_t>(w >> 8);
      p[2] = static_cast<std::uint8_t>(w);
      p[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture;
}

}  // namespace

bool LooksLikeIcon(ByteSpan data) {
  std::uint32_t reserved = 1, type = 0, count = 0;
  // Type 1 marks an icon; any other type or a zero count is refused.
  return data.U16LE(0, reserved) && data.U16LE(2, type) && data.U16LE(4, count) && reserved == 0 &&
         type == 1 && count > 0;
}

namespace {

// The image an icon is decoded from: the largest, the deepest of equals.
bool ChooseImage(ByteSpan data, Candidate& best) {
  if (!LooksLikeIcon(data)) return false;
  std::uint32_t count = 0;
  // Cannot fail here: LooksLikeIcon has just read the same field.
  data.U16LE(4, count);
  bool found = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectoryBytes + std::size_t{i} * kEntryBytes;
    std::uint32_t size = 0, offset = 0;
    // A directory entry cut off by the end of the data ends the list.
    if (!data.U32LE(entry + 8, size) || !data.U32LE(entry + 12, offset)) break;
    if (!data.Has(offset, size)) continue;  // a directory entry that lies
    Candidate c;
    if (!Describe(data.Sub(offset, size), c)) continue;
    // Strict comparisons keep the earlier of two images with equal area and depth.
    if (!found || c.area > best.area || (c.area == best.area && c.depth > best.depth)) {
      best = c;
      found = true;
    }
  }
  return found;
}

}  // namespace

bool LargestIconImage(ByteSpan data, std::int64_t& width, std::int64_t& height) {
  Candidate best;
  if (!ChooseImage(data, best)) return false;
  // Left untouched when no image is found.
  width = best.width;
  height = best.height;
  return true;
}

DecodedPicturePtr DecodeIcon(ByteSpan data) {
  Candidate best;
  if (!ChooseImage(data, best)) return nullptr;
  return best.png ? DecodePng(best.image) : DecodeBitmapImage(best.image);
}

}  // namespace files
