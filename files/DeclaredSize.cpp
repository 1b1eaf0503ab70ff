#include "files/DeclaredSize.h"

#include "files/BitmapFileReader.h"
#include "files/Dib.h"
#include "files/GifDecoder.h"
#include "files/HeifDecoder.h"
#include "files/IconDecoder.h"
#include "files/JpegDecoder.h"
#include "files/PictureReaders.h"
#include "files/PngDecoder.h"

namespace files {
namespace {

// Start-of-frame markers: every one from 0xC0 to 0xCF but the Huffman
// table (0xC4), the JPEG extension (0xC8) and the arithmetic conditioning
// (0xCC) markers.
bool IsFrameHeader(std::uint32_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool HasNoLength(std::uint32_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

}  // namespace

std::optional<PictureSize> DeclaredBitmapSize(ByteSpan file) {
  constexpr std::size_t kFileHeaderBytes = 14;
  // The palette ends where the pixels start, as the bitmap reader takes it.
  std::uint32_t pixelOffset = 0;
  file.U32LE(10, pixelOffset);
  const std::size_t offsetInDib = pixelOffset > kFileHeaderBytes ? pixelOffset - kFileHeaderBytes : 0;
  DibLayout layout;
  if (!ParseDibHeader(file.Sub(kFileHeaderBytes), offsetInDib, false, layout)) return std::nullopt;
  return PictureSize{layout.width, layout.height};
}

std::optional<PictureSize> DeclaredGifSize(ByteSpan file) {
  std::uint32_t width = 0, height = 0;
  // A screen of no size takes its frame's: not known from the header.
  if (!file.U16LE(6, width) || !file.U16LE(8, height) || width == 0 || height == 0) return std::nullopt;
  return PictureSize{width, height};
}

std::optional<PictureSize> DeclaredIconSize(ByteSpan file) {
  std::int64_t width = 0, height = 0;
  if (!LargestIconImage(file, width, height)) return std::nullopt;
  return PictureSize{width, height};
}

std::optional<PictureSize> DeclaredPngSize(ByteSpan file) {
  // The header chunk comes first: its length, its type, then the sides.
  constexpr std::uint32_t kHeaderType = 0x49484452;  // "IHDR"
  std::uint32_t length = 0, type = 0, width = 0, height = 0;
  if (!LooksLikePng(file) || !file.U32BE(8, length) || !file.U32BE(12, type) || length != 13 ||
      type != kHeaderType || !file.U32BE(16, width) || !file.U32BE(20, height) || width == 0 || height == 0) {
    return std::nullopt;
  }
  return PictureSize{width, height};
}

std::optional<PictureSize> DeclaredJpegSize(ByteSpan jpeg) {
  if (!LooksLikeJpeg(jpeg)) return std::nullopt;
  std::size_t at = 2;
  for (;;) {
    std::uint32_t prefix = 0, marker = 0;
    if (!jpeg.U8(at, prefix) || prefix != 0xFF) return std::nullopt;
    // Fill bytes may stand before a marker.
    do {
      if (!jpeg.U8(++at, marker)) return std::nullopt;
    } while (marker == 0xFF);
    ++at;
    if (HasNoLength(marker)) continue;
    std::uint32_t length = 0;
    if (marker == 0xDA || marker == 0xD9 || !jpeg.U16BE(at, length) || length < 2) return std::nullopt;
    if (IsFrameHeader(marker)) {
      std::uint32_t height = 0, width = 0;
      if (!jpeg.U16BE(at + 3, height) || !jpeg.U16BE(at + 5, width) || width == 0 || height == 0) {
        return std::nullopt;
      }
      return PictureSize{width, height};
    }
    at += length;
  }
}

std::optional<PictureSize> DeclaredPictureSize(ByteSpan file) {
  const PictureReader* reader = ReaderForContent(file, ReaderScope::kEveryReader);
  if (reader == nullptr || reader->declaredSize == nullptr) return std::nullopt;
  return reader->declaredSize(file);
}

}  // namespace files
