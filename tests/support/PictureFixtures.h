#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Small picture files made in memory, for the loader tests and as the seed
// corpus of the fuzz targets. Colours are 0x00RRGGBB throughout.
namespace fixtures {

using Bytes = std::vector<std::uint8_t>;
using PixelFn = std::function<std::uint32_t(int x, int y)>;

// ---- Windows bitmap files ----
struct BmpFields {
  std::uint32_t headerSize = 40;  // 12 (core), 40, 52, 56, 108 or 124
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows top-down
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;  // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<std::uint32_t> palette;
  std::uint32_t gapBeforePixels = 0;  // bytes between the palette and the pixels
};
// Headers, masks (after a 40-byte header for bit fields, inside larger
// ones), palette and the given pixel bytes, with the pixel offset set.
Bytes MakeBmp(const BmpFields& fields, const Bytes& pixelData);
// Rows of packed values as a bitmap stores them, each padded to 4 bytes,
// in the order of the rows argument (file order).
Bytes PackRows(int width, const std::vector<int>& rows, int bitCount, const PixelFn& value);
// Row order helpers: the file's rows for a bottom-up or top-down picture.
std::vector<int> BottomUpRows(int height);
std::vector<int> TopDownRows(int height);
// A plain 24-bit bottom-up file of the picture.
Bytes MakeBmp24(int width, int height, const PixelFn& colour);

// ---- JPEG files (libjpeg) ----
struct JpegOptions {
  int quality = 95;
  bool progressive = false;
  bool grayscale = false;
  int exifOrientation = 0;  // 0: no Exif block
  bool fullChroma = true;   // 4:4:4
  bool cmyk = false;        // stored as YCCK inks with an Adobe marker
  Bytes exifBlock;          // TIFF-structured Exif, written after "Exif\0\0"
};
Bytes MakeJpeg(int width, int height, const PixelFn& colour, const JpegOptions& options = {});
// The file with an ICC profile in APP2 chunks of at most chunkBytes of it
// each, right after its start marker, in the order given by chunkOrder
// (the chunks' sequence numbers less one; empty: in order).
Bytes WithJpegProfile(const Bytes& jpeg, const Bytes& icc, std::size_t chunkBytes = 65519,
                      const std::vector<int>& chunkOrder = {});

// ---- GIF files (giflib) ----
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> localPalette;  // empty: use the global one
  std::function<int(int x, int y)> index;
  int transparentIndex = -1;
  bool interlaced = false;
};
Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<std::uint32_t>& globalPalette,
              const std::vector<GifFrame>& frames);

// ---- PNG (libpng), straight RGBA given as 0xAARRGGBB ----
Bytes MakePng(int width, int height, const PixelFn& argb);
// The same picture in another of PNG's layouts. Grey layouts store the
// green channel; 16-bit layouts store each 8-bit value v as v*256 plus a
// low byte that varies, so a reader that drops or swaps bytes shows; the
// palette holds each distinct colour once, alpha in its tRNS chunk (at
// most 256 colours).
enum class PngLayout { kRgba8, kRgb8, kRgb16, kRgba16, kGrey8, kGreyAlpha8, kGrey16, kPalette };
Bytes MakePng(int width, int height, const PixelFn& argb, PngLayout layout, bool interlaced = false);
// The file with one more chunk (type and data; its length and CRC made)
// right after the header chunk, where colour chunks go.
Bytes WithPngChunk(const Bytes& png, const std::string& type, const Bytes& data);
// An iCCP chunk's data: a name, the method and the profile compressed.
Bytes PngIccChunk(const Bytes& icc);

// ---- TIFF (libtiff), straight RGBA given as 0xAARRGGBB ----
struct TiffOptions {
  int bitsPerSample = 8;  // 8 or 16 (16: each value v as v*257)
  bool alpha = false;     // a fourth, unassociated alpha sample
  bool grey = false;      // one sample, the green channel
  int compression = 1;    // libtiff's COMPRESSION_ number: 1 none, 5 LZW, 8 Deflate, 7 JPEG
  int tileSide = 0;       // 0: strips; else square tiles of this side (a multiple of 16)
  int rowsPerStrip = 3;
  bool bigEndian = false;
};
Bytes MakeTiff(int width, int height, const PixelFn& argb, const TiffOptions& options = {});
// The same with an ICC profile in its tag.
Bytes MakeTiff(int width, int height, const PixelFn& argb, const TiffOptions& options, const Bytes& icc);

// ---- WebP (libwebp), straight RGBA given as 0xAARRGGBB ----
Bytes MakeWebp(int width, int height, const PixelFn& argb, bool lossless = true);
// The file with an ICCP chunk holding the profile (libwebp's muxer).
Bytes WithWebpProfile(const Bytes& webp, const Bytes& icc);

// ---- Icons ----
// A bitmap icon image: 32-bit with alpha (argb), or 8-bit with a palette
// built from the colours, plus its transparency mask.
Bytes MakeIconBitmap32(int width, int height, const PixelFn& argb);
Bytes MakeIconBitmap8(int width, int height, const PixelFn& colour, const std::function<bool(int, int)>& masked);
struct IconEntry {
  Bytes image;
  int claimedWidth = 0;  // the directory's byte-sized fields
  int claimedHeight = 0;
};
Bytes MakeIcon(const std::vector<IconEntry>& entries);

// A varied set of valid files of every kind, named with their extension.
std::vector<std::pair<std::string, Bytes>> SampleFiles();

// Little helpers for patching headers in tests.
void Put16(Bytes& b, std::size_t at, std::uint32_t v);
void Put32(Bytes& b, std::size_t at, std::uint32_t v);

}  // namespace fixtures
