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

void OrientPixels(const std::uint32_t* src, int width, int height, int orientation, std::uint32_t* dst) {
  const std::int64_t w = width;
  const std::int64_t h = height;
  if (orientation < 2 || orientation > 8) {
    std::memcpy(dst, src, static_cast<std::size_t>(w * h) * 4);
    return;
  }
  const bool turned = orientation >= 5;  // the sides swap

  // The stored pixel (sx, sy) that the shown pixel (x, y) comes from, as
  // sx = ax*x + bx*y + cx and sy = ay*x + by*y + cy.
  struct Map {
    int ax, bx, ay, by;
    bool flipX, flipY;  // cx = w - 1, cy = h - 1
  };
  static const Map kMaps[9] = {
      {}, {},
      {-1, 0, 0, 1, true, false},   // 2: mirrored left to right
      {-1, 0, 0, -1, true, true},   // 3: half a turn
      {1, 0, 0, -1, false, true},   // 4: mirrored top to bottom
      {0, 1, 1, 0, false, false},   // 5: transposed
      {0, 1, -1, 0, false, true},   // 6: stored a quarter turn left
      {0, -1, -1, 0, true, true},   // 7: transversed
      {0, -1, 1, 0, true, false},   // 8: stored a quarter turn right
  };
  const Map& m = kMaps[orientation];
  const std::int64_t stepX = m.ax + m.ay * w;
  const std::int64_t stepY = m.bx + m.by * w;
  const std::int64_t origin = (m.flipX ? w - 1 : 0) + (m.flipY ? h - 1 : 0) * w;

  const int ow = static_cast<int>(turned ? h : w);
  const int oh = static_cast<int>(turned ? w : h);
  // In tiles, so that a quarter turn reads the source a cache line at a
  // time instead of one pixel per line.
  constexpr int kTile = 64;
  for (int ty = 0; ty < oh; ty += kTile) {
    for (int tx = 0; tx < ow; tx += kTile) {
      const int yEnd = ty + kTile < oh ? ty + kTile : oh;
      const int xEnd = tx + kTile < ow ? tx + kTile : ow;
      for (int y = ty; y < yEnd; ++y) {
        std::uint32_t* row = dst + static_cast<std::size_t>(y) * ow;
        std::int64_t at = origin + y * stepY + tx * stepX;
        for (int x = tx; x < xEnd; ++x, at += stepX) row[x] = src[at];
      }
    }
  }
}

DecodedPicturePtr ApplyOrientation(DecodedPicturePtr picture, int orientation) {
  if (!picture || orientation < 2 || orientation > 8) return picture;
  const int w = picture->Width();
  const int h = picture->Height();
  const bool turned = orientation >= 5;  // the sides swap
  DecodedPicturePtr out = DecodedPicture::Create(turned ? h : w, turned ? w : h, false);
  if (!out) return nullptr;
  OrientPixels(reinterpret_cast<const std::uint32_t*>(picture->Pixels()), w, h, orientation,
               reinterpret_cast<std::uint32_t*>(out->Pixels()));
  return out;
}

}  // namespace files
