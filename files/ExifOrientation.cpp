#include "files/ExifOrientation.h"

#include <cstring>
#include <utility>

namespace files {
namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShortType = 3;

class TiffReader {
 public:
  TiffReader(ByteSpan s, bool little) : s_(s), little_(little) {}
  bool U16(std::size_t at, std::uint32_t& v) const { return little_ ? s_.U16LE(at, v) : s_.U16BE(at, v); }
  bool U32(std::size_t at, std::uint32_t& v) const { return little_ ? s_.U32LE(at, v) : s_.U32BE(at, v); }

 private:
  ByteSpan s_;
  bool little_;
};

}  // namespace

int ExifOrientation(ByteSpan app1) {
  static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (!app1.Has(0, 14) || std::memcmp(app1.data(), kExif, 6) != 0) return 1;
  const ByteSpan tiff = app1.Sub(6);
  bool little = false;
  if (tiff.data()[0] == 'I' && tiff.data()[1] == 'I') {
    little = true;
  } else if (!(tiff.data()[0] == 'M' && tiff.data()[1] == 'M')) {
    return 1;
  }
  const TiffReader r(tiff, little);
  std::uint32_t magic = 0, ifd = 0, count = 0;
  if (!r.U16(2, magic) || magic != 42 || !r.U32(4, ifd) || !r.U16(ifd, count)) return 1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = std::size_t{ifd} + 2 + std::size_t{i} * 12;
    std::uint32_t tag = 0, type = 0, value = 0;
    if (!r.U16(entry, tag) || !r.U16(entry + 2, type) || !r.U16(entry + 8, value)) return 1;
    if (tag == kOrientationTag) {
      return (type == kShortType && value >= 1 && value <= 8) ? static_cast<int>(value) : 1;
    }
  }
  return 1;
}

DecodedPicturePtr ApplyOrientation(DecodedPicturePtr picture, int orientation) {
  if (!picture || orientation < 2 || orientation > 8) return picture;
  const int w = picture->Width();
  const int h = picture->Height();
  const bool turned = orientation >= 5;  // the sides swap
  DecodedPicturePtr out = DecodedPicture::Create(turned ? h : w, turned ? w : h, false);
  if (!out) return nullptr;
  const std::uint32_t* src = reinterpret_cast<const std::uint32_t*>(picture->Pixels());
  std::uint32_t* dst = reinterpret_cast<std::uint32_t*>(out->Pixels());
  const int ow = out->Width();
  const int oh = out->Height();
  // For each shown pixel (x, y), the stored pixel it comes from.
  for (int y = 0; y < oh; ++y) {
    std::uint32_t* row = dst + static_cast<std::size_t>(y) * ow;
    for (int x = 0; x < ow; ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                   // mirrored left to right
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;   // half a turn
        case 4: sy = h - 1 - y; break;                   // mirrored top to bottom
        case 5: sx = y; sy = x; break;                   // transposed
        case 6: sx = y; sy = h - 1 - x; break;           // stored a quarter turn left
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;   // transversed
        case 8: sx = w - 1 - y; sy = x; break;           // stored a quarter turn right
      }
      row[x] = src[static_cast<std::size_t>(sy) * w + sx];
    }
  }
  return out;
}

}  // namespace files
