/*
 * Parses a device-independent bitmap's information header into a DibLayout, then turns its pixels
 * into 32-bit words with red, green and blue in bits 16, 8 and 0, top row first. ParseDibHeader
 * must come first. It checks the header size, the picture size, the bit count and the compression.
 * It fills in the masks and the palette, and works out where the pixels start and how many bytes a
 * stored row takes. DecodeDibPixels then picks the run-length decoder or the uncompressed one from
 * that layout. withAlpha decides whether the top byte is filled or left 0.
 */
#include "files/Dib.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "files/PictureLimits.h"

namespace files {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Windows compression codes; OS/2 headers reuse 3 and 4 for codings that no
// Windows program reads.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3, kBiAlphaBitFields = 6;

// These are the Windows information headers: 40 bytes, the 52- and 56-byte extensions, and the
// 108-byte V4 and 124-byte V5 headers.
bool IsWindowsHeaderSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}
bool IsOs2HeaderSize(std::uint32_t size) { return size == 16 || size == 64; }

// After the trailing zeros are shifted out, a single run of ones plus one carries through the
// whole run. For example, 0x03E0 gives 0x1F, and 0x1F & 0x20 is 0, so it passes. 0x0500 gives 0x5,
// and 0x5 & 0x6 is 4, so it is refused.
bool Contiguous(std::uint32_t mask) {
  if (mask == 0) return false;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

bool ValidColourMasks(const DibLayout& d) {
  const std::uint32_t limit = d.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (std::uint32_t m : {d.redMask, d.greenMask, d.blueMask}) {
    if (!Contiguous(m) || (m & ~limit) != 0) return false;
  }
  return (d.redMask & d.greenMask) == 0 && (d.redMask & d.blueMask) == 0 &&
         (d.greenMask & d.blueMask) == 0;
}

// An alpha mask that is malformed or collides with a colour is ignored:
// only icons use alpha, and a picture is better shown opaque than refused.
std::uint32_t UsableAlphaMask(const DibLayout& d, std::uint32_t mask) {
  const std::uint32_t limit = d.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  if (!Contiguous(mask) || (mask & ~limit) != 0) return 0;
  if ((mask & (d.redMask | d.greenMask | d.blueMask)) != 0) return 0;
  return mask;
}

// The masks follow a 40-byte header and lie inside a longer one, so they always start at offset
// 40. A zero or refused alpha mask leaves hasAlpha off.
bool ReadMasks(ByteSpan dib, std::size_t at, bool withAlpha, DibLayout& d) {
  std::uint32_t alpha = 0;
  if (!dib.U32LE(at, d.redMask) || !dib.U32LE(at + 4, d.greenMask) || !dib.U32LE(at + 8, d.blueMask))
    return false;
  if (withAlpha && !dib.U32LE(at + 12, alpha)) return false;
  if (!ValidColourMasks(d)) return false;
  d.alphaMask = UsableAlphaMask(d, alpha);
  d.hasAlpha = d.alphaMask != 0;
  return true;
}

// One colour channel of a packed pixel, widened to 8 bits with rounding.
class MaskChannel {
 public:
  // shift_ is the mask's lowest set bit and max_ is the largest channel value; with no mask, max_
  // is 0.
  explicit MaskChannel(std::uint32_t mask)
      : shift_(mask ? std::countr_zero(mask) : 0), max_(mask ? mask >> shift_ : 0) {}
  std::uint32_t Get(std::uint32_t pixel) const {
    // An absent channel reads as full, so pixels without an alpha mask come out opaque.
    if (max_ == 0) return 255;
    const std::uint64_t v = (pixel >> shift_) & max_;
    if (max_ == 0xFF) return static_cast<std::uint32_t>(v);
    // This is rounded scaling to 0..255. For a 5-bit channel, 16 gives (4080+15)/31 = 132, and 31
    // gives 255.
    return static_cast<std::uint32_t>((v * 255 + max_ / 2) / max_);
  }

 private:
  int shift_;
  std::uint32_t max_;
};

class PackedPixels {
 public:
  PackedPixels(const DibLayout& d, bool withAlpha)
      : r_(d.redMask), g_(d.greenMask), b_(d.blueMask), a_(d.hasAlpha ? d.alphaMask : 0), withAlpha_(withAlpha) {}
  std::uint32_t Word(std::uint32_t v) const {
    const std::uint32_t colour = (r_.Get(v) << 16) | (g_.Get(v) << 8) | b_.Get(v);
    return withAlpha_ ? colour | (a_.Get(v) << 24) : colour;
  }

 private:
  MaskChannel r_, g_, b_, a_;
  bool withAlpha_;
};

bool DecodeIndexedRow(const DibLayout& d, const std::uint8_t* row, std::uint32_t* out, std::uint32_t opaque) {
  const int bits = d.bitCount;
  const int perByte = 8 / bits;
  const unsigned valueMask = (1u << bits) - 1;
  for (int x = 0; x < d.width; ++x) {
    const std::uint8_t byte = row[x / perByte];
    // The leftmost pixel sits in the high bits. At 4 bits, x=0 shifts by 4 and x=1 by 0; at 1 bit,
    // x=0 shifts by 7.
    const int shift = 8 - bits * (x % perByte + 1);
    const unsigned index = (byte >> shift) & valueMask;
    // An index past the palette fails the whole decode, including an index past a palette
    // shortened by the pixel offset.
    if (static_cast<int>(index) >= d.paletteSize) return false;
    out[x] = d.palette[index] | opaque;
  }
  return true;
}

void DecodeRow24(const DibLayout& d, const std::uint8_t* row, std::uint32_t* out, std::uint32_t opaque) {
  for (int x = 0; x < d.width; ++x, row += 3) {
    out[x] = opaque | (std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0];
  }
}

// When the masks already match the word layout, 32-bit pixels are taken without per-channel
// scaling.
bool IsPlainRgb32(const DibLayout& d) {
  return d.redMask == 0xFF0000u && d.greenMask == 0xFF00u && d.blueMask == 0xFFu &&
         (!d.hasAlpha || d.alphaMask == 0xFF000000u);
}

bool DecodeUncompressed(const DibLayout& d, ByteSpan bits, std::uint32_t* out, bool withAlpha) {
  // The whole stride*height must be present, so the rows below are read with no further bounds
  // checks.
  const std::uint64_t needed = d.stride * static_cast<std::uint64_t>(d.height);
  if (needed > bits.size()) return false;
  const std::uint32_t opaque = withAlpha ? kOpaque : 0;
  const PackedPixels packed(d, withAlpha);
  const bool plain32 = d.bitCount == 32 && IsPlainRgb32(d);
  for (int r = 0; r < d.height; ++r) {
    const std::uint8_t* row = bits.data() + d.stride * static_cast<std::uint64_t>(r);
    // File rows run bottom-up unless the height was negative; out is always top row first.
    const int outRow = d.topDown ? r : d.height - 1 - r;
    std::uint32_t* o = out + static_cast<std::size_t>(outRow) * d.width;
    switch (d.bitCount) {
      case 1:
      case 4:
      case 8:
        if (!DecodeIndexedRow(d, row, o, opaque)) return false;
        break;
      case 24:
        DecodeRow24(d, row, o, opaque);
        break;
      case 16:
        for (int x = 0; x < d.width; ++x) o[x] = packed.Word(row[2 * x] | (std::uint32_t{row[2 * x + 1]} << 8));
        break;
      case 32:
        for (int x = 0; x < d.width; ++x) {
          const std::uint8_t* p = row + 4 * x;
          const std::uint32_t v = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                  (std::uint32_t{p[3]} << 24);
          if (!plain32) {
            o[x] = packed.Word(v);
          } else if (!withAlpha) {
            o[x] = v & 0x00FFFFFFu;
          } else {
            // The default 32-bit masks set hasAlpha, so the file's fourth byte becomes alpha. Only
            // a bitfield picture without an alpha mask is forced opaque.
            o[x] = d.hasAlpha ? v : (v | kOpaque);
          }
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

// Run-length coded rows, bottom row first, into a zeroed picture: every
// pixel the stream leaves out (moves, rows after the end) stays black.
class RleDecoder {
 public:
  // d_ is held by reference, so the layout must outlive the decoder.
  RleDecoder(const DibLayout& d, ByteSpan s, std::uint32_t* out, bool withAlpha)
      : d_(d), s_(s), out_(out), opaque_(withAlpha ? kOpaque : 0) {}

  bool Run() {
    const bool four = d_.compression == DibLayout::kRle4;
    std::size_t at = 0;
    while (at + 2 <= s_.size()) {
      const unsigned first = s_.data()[at];
      const unsigned second = s_.data()[at + 1];
      at += 2;
      if (first > 0) {  // a run of one index (RLE4: two alternating ones)
        for (unsigned i = 0; i < first; ++i) {
          // Under RLE4 the run takes the high nibble first, so a count of 5 with 0x12 writes 1, 2,
          // 1, 2, 1.
          const unsigned index = four ? ((i & 1) ? (second & 0xF) : (second >> 4)) : second;
          if (!Put(index)) return false;
        }
        continue;
      }
      if (second == 0) {  // end of line
        x_ = 0;
        // A y_ past the last row is not refused here; the next Put refuses it.
        ++y_;
        continue;
      }
      if (second == 1) return true;  // end of bitmap
      if (second == 2) {              // move right and up
        if (at + 2 > s_.size()) return false;
        x_ += s_.data()[at];
        y_ += s_.data()[at + 1];
        at += 2;
        // The delta bytes are unsigned, so the position moves only right and up. A position
        // exactly at the width or height passes here, and Put refuses any pixel written there.
        if (x_ > d_.width || y_ > d_.height) return false;
        continue;
      }
      // Literal indices, padded to a 16-bit boundary.
      const std::size_t bytes = four ? (second + 1) / 2 : second;
      if (at + bytes > s_.size()) return false;
      for (unsigned i = 0; i < second; ++i) {
        const std::uint8_t b = s_.data()[at + (four ? i / 2 : i)];
        const unsigned index = four ? ((i & 1) ? (b & 0xF) : (b >> 4)) : b;
        if (!Put(index)) return false;
      }
      // An RLE4 literal of 5 indices takes 3 bytes plus one padding byte. An RLE8 literal of 4
      // takes 4 bytes with none.
      at += bytes + (bytes & 1);
    }
    // The stream ran out without its end mark: accepted only when every row
    // was already complete (some writers leave the mark out).
    return y_ >= d_.height || (y_ == d_.height - 1 && x_ >= d_.width);
  }

 private:
  bool Put(unsigned index) {
    if (x_ >= d_.width || y_ >= d_.height) return false;
    if (static_cast<int>(index) >= d_.paletteSize) return false;
    // y_ counts from the bottom row, so it is flipped for the top-first output.
    const int row = d_.height - 1 - y_;
    out_[static_cast<std::size_t>(row) * d_.width + x_] = d_.palette[index] | opaque_;
    ++x_;
    return true;
  }

  const DibLayout& d_;
  ByteSpan s_;
  std::uint32_t* out_;
  std::uint32_t opaque_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace

bool ParseDibHeader(ByteSpan dib, std::size_t paletteEnd, bool iconImage, DibLayout& d) {
  // Every field starts at its default, so nothing set by an earlier call survives a failure.
  d = DibLayout{};
  std::uint32_t headerSize = 0;
  if (!dib.U32LE(0, headerSize) || !dib.Has(0, headerSize)) return false;
  const bool core = headerSize == 12;
  const bool windows = IsWindowsHeaderSize(headerSize);
  if (!core && !windows && !IsOs2HeaderSize(headerSize)) return false;

  std::int64_t width = 0, height = 0;
  std::uint32_t bitCount = 0, compression = kBiRgb, colorsUsed = 0;
  std::size_t entrySize = 4;
  // The header is known to lie inside dib, and each field is read only where the header size
  // covers it, so these reads cannot fail. The 12-byte core header has 16-bit sides and 3-byte
  // palette entries.
  if (core) {
    std::uint32_t w = 0, h = 0;
    dib.U16LE(4, w);
    dib.U16LE(6, h);
    dib.U16LE(10, bitCount);
    width = w;
    height = h;
    entrySize = 3;
  } else {
    std::int32_t w = 0, h = 0;
    dib.I32LE(4, w);
    dib.I32LE(8, h);
    dib.U16LE(14, bitCount);
    if (headerSize >= 20) dib.U32LE(16, compression);
    if (headerSize >= 36) dib.U32LE(32, colorsUsed);
    width = w;
    height = h;
  }
  if (height < 0) {
    d.topDown = true;
    height = -height;  // INT_MIN becomes 2^31, refused by the size check
  }
  if (iconImage) {
    if (d.topDown) return false;
    // An icon image's height covers its colour rows and its mask rows, so 32x64 becomes 32x32.
    height /= 2;
  }
  if (!PictureSizeAllowed(width, height)) return false;
  d.width = static_cast<int>(width);
  d.height = static_cast<int>(height);
  d.bitCount = static_cast<int>(bitCount);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;

  std::size_t headerEnd = headerSize;
  switch (compression) {
    case kBiRgb:
      d.compression = DibLayout::kRgb;
      if (bitCount == 16) {
        // With no masks given, 16-bit pixels are 5-5-5, and 32-bit pixels are 8-8-8 with the
        // fourth byte as alpha.
        d.redMask = 0x7C00;
        d.greenMask = 0x03E0;
        d.blueMask = 0x001F;
      } else if (bitCount == 32) {
        d.redMask = 0xFF0000;
        d.greenMask = 0xFF00;
        d.blueMask = 0xFF;
        d.alphaMask = 0xFF000000u;
        d.hasAlpha = true;
      }
      break;
    case kBiRle8:
    case kBiRle4:
      // Run-length coding is accepted only bottom-up and outside icons, and RLE8 needs 8 bits
      // while RLE4 needs 4.
      if (iconImage || d.topDown) return false;
      if (bitCount != (compression == kBiRle8 ? 8u : 4u)) return false;
      d.compression = compression == kBiRle8 ? DibLayout::kRle8 : DibLayout::kRle4;
      break;
    case kBiBitFields:
    case kBiAlphaBitFields: {
      if (!windows || (bitCount != 16 && bitCount != 32)) return false;
      d.compression = DibLayout::kBitFields;
      // A header of 56 bytes or more also carries an alpha mask after the three colour masks.
      const bool alphaField = compression == kBiAlphaBitFields || headerSize >= 56;
      if (!ReadMasks(dib, 40, alphaField, d)) return false;
      // With a 40-byte header, the masks follow it, so the palette starts at 52, or at 56 when an
      // alpha mask is included.
      if (headerSize == 40) headerEnd += compression == kBiAlphaBitFields ? 16 : 12;
      break;
    }
    default:
      return false;  // embedded JPEG or PNG, OS/2 Huffman or RLE24
  }

  d.paletteStart = headerEnd;
  std::uint64_t paletteBytes = 0;
  if (bitCount <= 8) {
    const std::uint32_t maxEntries = 1u << bitCount;
    if (colorsUsed > maxEntries) return false;
    // Core headers always have a full palette, and a count of 0 also means full, so 8 bits gives
    // 256 entries.
    std::uint32_t entries = (core || colorsUsed == 0) ? maxEntries : colorsUsed;
    paletteBytes = std::uint64_t{entries} * entrySize;
    // A file whose pixels begin before the declared palette ends holds a
    // shorter palette; indices past it are refused when decoding.
    if (paletteEnd > headerEnd && paletteEnd - headerEnd < paletteBytes) {
      // For example, an 8-bit picture with headerEnd 40 and its pixels at 104 keeps 16 of its 256
      // entries.
      entries = static_cast<std::uint32_t>((paletteEnd - headerEnd) / entrySize);
    }
    if (!dib.Has(headerEnd, std::size_t{entries} * entrySize)) return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = dib.data() + headerEnd + i * entrySize;
      // Entries are stored blue, green, red; the fourth byte that non-core entries carry is
      // ignored.
      d.palette[i] = (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
    d.paletteSize = static_cast<int>(entries);
  } else {
    paletteBytes = std::uint64_t{colorsUsed} * 4;  // an optional palette nobody needs
  }
  const std::uint64_t total = headerEnd + paletteBytes;
  d.headerBytes = total > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(total);
  // This is the bits per row rounded up to whole 32-bit words, in bytes. Five pixels take 4 bytes
  // at 4 bits and 16 bytes at 24 bits.
  d.stride = (static_cast<std::uint64_t>(d.width) * bitCount + 31) / 32 * 4;
  return true;
}

bool IsRunLength(const DibLayout& layout) {
  return layout.compression == DibLayout::kRle8 || layout.compression == DibLayout::kRle4;
}

bool DecodeDibPixels(const DibLayout& layout, ByteSpan bits, std::uint32_t* out, bool withAlpha) {
  // The run-length decoder writes only the pixels the stream names, so out must already be zeroed.
  if (IsRunLength(layout)) return RleDecoder(layout, bits, out, withAlpha).Run();
  return DecodeUncompressed(layout, bits, out, withAlpha);
}

}  // namespace files
