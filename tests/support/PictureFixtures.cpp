/*
 * Makes small image files in memory for tests. BMP and icon bitmaps are assembled byte by byte
 * with Put16, Put32 and PackRows. JPEG, GIF, PNG, TIFF and WebP go through their libraries, whose
 * output callbacks append to a Bytes vector. WithJpegProfile, WithPngChunk, PngIccChunk and
 * WithWebpProfile splice colour profiles or extra chunks into finished files. Pixels come from
 * callbacks taking (x, y) and returning packed values, with alpha in the top byte, then red, green
 * and blue. SampleFiles combines these into a named list covering different layouts, compressions
 * and row orders.
 */
#include "support/PictureFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

namespace fixtures {

// Writes the low 16 bits little-endian and first grows the vector when needed, so a header can be
// filled out of order, or extended by writing at size().
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Two little-endian halves. Example: 0x11223344 at 0 becomes 44 33 22 11.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// ---------------------------------------------------------------- bitmaps

Bytes MakeBmp(const BmpFields& f, const Bytes& pixelData) {
  // Reserves the 14-byte file header first; the pixel offset at 10 and the file size at 2 are
  // filled last, once they are known. A header size of 12 selects the core form, with 16-bit
  // dimensions and 3-byte palette entries. Other sizes use 32-bit fields, and a negative height
  // keeps its two's-complement bits.
  Bytes out(14, 0);
  out[0] = 'B';
  out[1] = 'M';
  const bool core = f.headerSize == 12;
  Bytes header(f.headerSize, 0);
  Put32(header, 0, f.headerSize);
  if (core) {
    Put16(header, 4, static_cast<std::uint32_t>(f.width));
    Put16(header, 6, static_cast<std::uint32_t>(f.height));
    Put16(header, 8, 1);
    Put16(header, 10, f.bitCount);
  } else {
    Put32(header, 4, static_cast<std::uint32_t>(f.width));
    Put32(header, 8, static_cast<std::uint32_t>(f.height));
    Put16(header, 12, 1);
    Put16(header, 14, f.bitCount);
    Put32(header, 16, f.compression);
    // The image size field is taken from the length of pixelData as given, whatever the
    // compression.
    Put32(header, 20, static_cast<std::uint32_t>(pixelData.size()));
    Put32(header, 32, f.colorsUsed);
    // Headers of 52 bytes or more carry the red, green and blue masks inside themselves, and
    // headers of 56 bytes or more add the alpha mask.
    if (f.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) Put32(header, 40 + 4 * i, f.masks[i]);
    }
    if (f.headerSize >= 56) Put32(header, 52, f.masks[3]);
  }
  out.insert(out.end(), header.begin(), header.end());
  // A 40-byte header has no room for masks, so for compression 3 or 6 they follow it: three masks
  // for 3, four for 6.
  if (f.headerSize == 40 && (f.compression == 3 || f.compression == 6)) {
    Bytes masks;
    for (int i = 0; i < (f.compression == 6 ? 4 : 3); ++i) Put32(masks, masks.size(), f.masks[i]);
    out.insert(out.end(), masks.begin(), masks.end());
  }
  // Palette entries are stored blue, green, red, followed by a zero byte except in the core form.
  for (std::uint32_t c : f.palette) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    if (!core) out.push_back(0);
  }
  // Filler bytes between the palette and the pixels; the offset written next counts them, so a
  // reader must seek to the offset rather than read straight on.
  out.insert(out.end(), f.gapBeforePixels, 0xEE);
  Put32(out, 10, static_cast<std::uint32_t>(out.size()));
  out.insert(out.end(), pixelData.begin(), pixelData.end());
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

// Each row is padded to a multiple of 4 bytes. Example: width 11 at 4 bits is 44 bits, so (44 +
// 31) / 32 * 4 gives 8 bytes. Rows are emitted in the order of the rows list, so the caller picks
// bottom-up or top-down.
Bytes PackRows(int width, const std::vector<int>& rows, int bitCount, const PixelFn& value) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  Bytes out;
  for (int y : rows) {
    Bytes row(stride, 0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          // Sub-byte pixels fill each byte from the high bits down. Example: at 4 bits, x = 0
          // shifts by 4 into the high nibble and x = 1 shifts by 0 into the low one. The value is
          // ORed in unmasked, so it must fit in bitCount bits.
          const int perByte = 8 / bitCount;
          const int shift = 8 - bitCount * (x % perByte + 1);
          row[x / perByte] |= static_cast<std::uint8_t>(v << shift);
          break;
        }
        // Multi-byte pixels are written least significant byte first. Bit counts not listed leave
        // the row zero.
        case 16:
          row[2 * x] = static_cast<std::uint8_t>(v);
          row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        case 24:
          row[3 * x] = static_cast<std::uint8_t>(v);
          row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
        case 32:
          for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Row indices from the last row up to row 0, the usual stored order for positive-height bitmaps.
std::vector<int> BottomUpRows(int height) {
  std::vector<int> rows;
  for (int y = height - 1; y >= 0; --y) rows.push_back(y);
  return rows;
}

std::vector<int> TopDownRows(int height) {
  std::vector<int> rows;
  for (int y = 0; y < height; ++y) rows.push_back(y);
  return rows;
}

// A bitmap with BmpFields' defaults apart from its size and 24-bit bottom-up rows: blue comes from
// the low byte, then green, then red.
Bytes MakeBmp24(int width, int height, const PixelFn& colour) {
  BmpFields f;
  f.width = width;
  f.height = height;
  return MakeBmp(f, PackRows(width, BottomUpRows(height), 24, colour));
}

// ------------------------------------------------------------------- JPEG

Bytes MakeJpeg(int width, int height, const PixelFn& colour, const JpegOptions& options) {
  // Uses libjpeg's standard error manager and its memory destination, which allocates buffer and
  // reports its final length in size.
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = options.grayscale ? 1 : options.cmyk ? 4 : 3;
  cinfo.in_color_space = options.grayscale ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  // Setting every component's sampling factors to 1 keeps the chroma at full resolution, with no
  // subsampling.
  if (options.fullChroma) {
    for (int c = 0; c < cinfo.num_components; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Markers have to be written after jpeg_start_compress and before the first scanline, which is
  // why the Exif blocks go here.
  if (options.exifOrientation > 0) {
    // "Exif\0\0", a little-endian TIFF header and one IFD holding the
    // orientation tag.
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
    const std::uint8_t entry[12] = {0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(options.exifOrientation),
                                    0, 0, 0};
    exif.insert(exif.end(), entry, entry + 12);
    exif.insert(exif.end(), 4, 0);  // no next IFD
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  // The caller's block gets the Exif prefix. If an orientation was also asked for, the file
  // carries two APP1 markers.
  if (!options.exifBlock.empty()) {
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), options.exifBlock.begin(), options.exifBlock.end());
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      if (options.grayscale) {
        // Greyscale uses only the low byte of each colour, its blue part.
        row[x] = static_cast<JSAMPLE>(c & 0xFF);
      } else if (options.cmyk) {
        // Inverted inks, as Adobe stores them: the colour's complement
        // under a light black.
        row[4 * x] = static_cast<JSAMPLE>(c >> 16);
        row[4 * x + 1] = static_cast<JSAMPLE>(c >> 8);
        row[4 * x + 2] = static_cast<JSAMPLE>(c);
        // The black channel varies from 200 to 255 with (x + y) % 56.
        row[4 * x + 3] = static_cast<JSAMPLE>(200 + (x + y) % 56);
      } else {
        row[3 * x] = static_cast<JSAMPLE>(c >> 16);
        row[3 * x + 1] = static_cast<JSAMPLE>(c >> 8);
        row[3 * x + 2] = static_cast<JSAMPLE>(c);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The output is copied out before the compressor is destroyed, and libjpeg's buffer is then
  // released with free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Splits icc into chunks of chunkBytes and writes each as an APP2 marker right after the two SOI
// bytes. Each marker holds the 12-byte ICC_PROFILE label with its terminating zero, a 1-based
// sequence number and the chunk count. Example: a 1000-byte profile in 400-byte chunks makes count
// 3, with chunks of 400, 400 and 200 bytes; the first has length 2 + 14 + 400 = 418. An empty
// chunkOrder writes the chunks in order, and a given one is followed exactly.
Bytes WithJpegProfile(const Bytes& jpeg, const Bytes& icc, std::size_t chunkBytes, const std::vector<int>& chunkOrder) {
  const std::size_t count = (icc.size() + chunkBytes - 1) / chunkBytes;
  std::vector<int> order = chunkOrder;
  if (order.empty()) {
    order.resize(count);
    std::iota(order.begin(), order.end(), 0);
  }
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (int index : order) {
    const std::size_t from = static_cast<std::size_t>(index) * chunkBytes;
    const std::size_t bytes = std::min(chunkBytes, icc.size() - from);
    const std::size_t length = 2 + 14 + bytes;
    const std::uint8_t head[] = {0xFF, 0xE2, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), head, head + 4);
    const char* id = "ICC_PROFILE";
    out.insert(out.end(), id, id + 12);
    out.push_back(static_cast<std::uint8_t>(index + 1));
    out.push_back(static_cast<std::uint8_t>(count));
    out.insert(out.end(), icc.begin() + static_cast<std::ptrdiff_t>(from),
               icc.begin() + static_cast<std::ptrdiff_t>(from + bytes));
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// -------------------------------------------------------------------- GIF

namespace {

// giflib output callback: UserData is the Bytes handed to EGifOpen, and reporting the full length
// tells giflib that every byte was written.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Rounds the palette up to a power of two, at least 2, and fills the unused entries with black.
// Example: 5 colours make a map of 8.
ColorMapObject* MakeMap(const std::vector<std::uint32_t>& palette) {
  int count = 2;
  while (count < static_cast<int>(palette.size())) count *= 2;
  ColorMapObject* map = GifMakeMapObject(count, nullptr);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    map->Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                  static_cast<GifByteType>(c)};
  }
  return map;
}

// An interlaced GIF stores rows in four passes. Example: height 9 gives 0, 8, 4, 2, 6, 1, 3, 5, 7.
std::vector<int> GifRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) return TopDownRows(height);
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p)
    for (int y = start[p]; y < height; y += step[p]) rows.push_back(y);
  return rows;
}

}  // namespace

// Writes a GIF89 stream with an optional global map. Frames are written in the given order, each
// with its own position, optional local map and optional transparency block.
Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<std::uint32_t>& globalPalette,
              const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = globalPalette.empty() ? nullptr : MakeMap(globalPalette);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
  for (const GifFrame& frame : frames) {
    // A graphic control block naming the transparent index is written only when one is set, right
    // before its frame's image descriptor.
    if (frame.transparentIndex >= 0) {
      const GifByteType gce[4] = {0x01, 0, 0, static_cast<GifByteType>(frame.transparentIndex)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    ColorMapObject* local = frame.localPalette.empty() ? nullptr : MakeMap(frame.localPalette);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
    // Lines are emitted in stored order, while frame.index is still asked about each row's real y,
    // so interlacing changes only the file layout.
    for (int y : GifRowOrder(frame.height, frame.interlaced)) {
      for (int x = 0; x < frame.width; ++x) line[x] = static_cast<GifPixelType>(frame.index(x, y));
      EGifPutLine(gif, line.data(), frame.width);
    }
    if (local != nullptr) GifFreeMapObject(local);
  }
  // Closing writes the stream's trailer into out, so out is complete only after this call.
  EGifCloseFile(gif, &error);
  if (global != nullptr) GifFreeMapObject(global);
  return out;
}

// -------------------------------------------------------------------- PNG

namespace {

// libpng write callback appending to the Bytes set as the io pointer. The flush callback does
// nothing because nothing is held back.
void PngWriteToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

}  // namespace

// The plain form: 8-bit RGBA, not interlaced, written one row at a time and reordered from the
// packed value into R, G, B, A.
Bytes MakePng(int width, int height, const PixelFn& argb) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteToBytes, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = argb(x, y);
      row[4 * x] = static_cast<png_byte>(c >> 16);
      row[4 * x + 1] = static_cast<png_byte>(c >> 8);
      row[4 * x + 2] = static_cast<png_byte>(c);
      row[4 * x + 3] = static_cast<png_byte>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

// The samples of one pixel in a PNG layout, most significant byte first.
void PutPngSamples(std::vector<png_byte>& row, std::size_t& at, std::uint32_t argb, PngLayout layout, int x) {
  // put16 writes the 8-bit sample as the high byte and a low byte that changes with x. Example: x
  // = 2 and v = 100 give bytes 100 and 174. Grey layouts use the green channel. The palette layout
  // writes nothing here, because MakePng writes its indices itself.
  const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  const auto put8 = [&](std::uint32_t v) { row[at++] = static_cast<png_byte>(v); };
  const auto put16 = [&](std::uint32_t v) {
    row[at++] = static_cast<png_byte>(v);
    row[at++] = static_cast<png_byte>(x * 37 + v);  // a low byte that varies
  };
  switch (layout) {
    case PngLayout::kRgba8: put8(r), put8(g), put8(b), put8(a); break;
    case PngLayout::kRgb8: put8(r), put8(g), put8(b); break;
    case PngLayout::kRgb16: put16(r), put16(g), put16(b); break;
    case PngLayout::kRgba16: put16(r), put16(g), put16(b), put16(a); break;
    case PngLayout::kGrey8: put8(g); break;
    case PngLayout::kGreyAlpha8: put8(g), put8(a); break;
    case PngLayout::kGrey16: put16(g); break;
    case PngLayout::kPalette: break;
  }
}

}  // namespace

Bytes MakePng(int width, int height, const PixelFn& argb, PngLayout layout, bool interlaced) {
  struct Shape {
    int colorType, depth, bytesPerPixel;
  };
  // The colour type, bit depth and bytes per pixel for each layout; the byte count sizes every row
  // buffer.
  static const std::map<PngLayout, Shape> kShapes = {
      {PngLayout::kRgba8, {PNG_COLOR_TYPE_RGB_ALPHA, 8, 4}}, {PngLayout::kRgb8, {PNG_COLOR_TYPE_RGB, 8, 3}},
      {PngLayout::kRgb16, {PNG_COLOR_TYPE_RGB, 16, 6}},      {PngLayout::kRgba16, {PNG_COLOR_TYPE_RGB_ALPHA, 16, 8}},
      {PngLayout::kGrey8, {PNG_COLOR_TYPE_GRAY, 8, 1}},      {PngLayout::kGreyAlpha8, {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2}},
      {PngLayout::kGrey16, {PNG_COLOR_TYPE_GRAY, 16, 2}},    {PngLayout::kPalette, {PNG_COLOR_TYPE_PALETTE, 8, 1}},
  };
  const Shape shape = kShapes.at(layout);
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height),
                                          std::vector<png_byte>(static_cast<std::size_t>(width) * shape.bytesPerPixel));
  // Palette indices are given out in first-seen order, and a repeated colour reuses its index. The
  // 257th distinct colour would get index 256, so it throws.
  std::map<std::uint32_t, int> paletteIndex;
  for (int y = 0; y < height; ++y) {
    std::size_t at = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = argb(x, y);
      if (layout == PngLayout::kPalette) {
        const auto [entry, added] = paletteIndex.emplace(c, static_cast<int>(paletteIndex.size()));
        if (entry->second > 255) throw std::runtime_error("more than 256 colours for a palette");
        rows[y][at++] = static_cast<png_byte>(entry->second);
      } else {
        PutPngSamples(rows[y], at, c, layout, x);
      }
    }
  }
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteToBytes, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), shape.depth,
               shape.colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette carries each colour's RGB in PLTE and its alpha byte in tRNS, at the index the
  // colour was given.
  if (layout == PngLayout::kPalette) {
    std::vector<png_color> colours(paletteIndex.size());
    std::vector<png_byte> alphas(paletteIndex.size());
    for (const auto& [c, i] : paletteIndex) {
      colours[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
      alphas[i] = static_cast<png_byte>(c >> 24);
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // All rows are built before writing because png_write_image takes the full set of rows, which
  // also covers every pass of an Adam7 image.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ------------------------------------------------------------------- TIFF

namespace {

// A growing file in memory for libtiff's writer, which also seeks and
// reads back what it wrote.
struct TiffMemory {
  // A file libtiff writes to through the callbacks below: the bytes so far and the current
  // position.
  Bytes bytes;
  toff_t at = 0;
};
TiffMemory& MemoryOf(thandle_t h) { return *static_cast<TiffMemory*>(h); }
// Reads stop at the end of what was written, so a read at or past the end returns 0.
tmsize_t TiffRead(thandle_t h, void* out, tmsize_t n) {
  TiffMemory& m = MemoryOf(h);
  const std::size_t left = m.at < m.bytes.size() ? m.bytes.size() - m.at : 0;
  const std::size_t count = std::min(static_cast<std::size_t>(n), left);
  std::memcpy(out, m.bytes.data() + m.at, count);
  m.at += count;
  return static_cast<tmsize_t>(count);
}
// A write past the end first grows the vector with zeros, so libtiff can seek beyond the end and
// write there.
tmsize_t TiffWrite(thandle_t h, void* in, tmsize_t n) {
  TiffMemory& m = MemoryOf(h);
  if (m.bytes.size() < m.at + n) m.bytes.resize(m.at + n);
  std::memcpy(m.bytes.data() + m.at, in, static_cast<std::size_t>(n));
  m.at += n;
  return n;
}
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
  TiffMemory& m = MemoryOf(h);
  // Any whence other than SEEK_CUR or SEEK_END counts as from the start.
  m.at = (whence == SEEK_CUR ? m.at : whence == SEEK_END ? m.bytes.size() : 0) + offset;
  return m.at;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return MemoryOf(h).bytes.size(); }
// Mapping is refused by returning 0, so all access goes through the read and write callbacks.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace

Bytes MakeTiff(int width, int height, const PixelFn& argb, const TiffOptions& o) {
  return MakeTiff(width, height, argb, o, {});
}

// The mode picks big-endian or little-endian byte order. The sample count is 1 for grey or 3 for
// colour, plus 1 for alpha.
Bytes MakeTiff(int width, int height, const PixelFn& argb, const TiffOptions& o, const Bytes& icc) {
  TiffMemory memory;
  TIFF* tiff = TIFFClientOpen("fixture", o.bigEndian ? "wb" : "wl", &memory, TiffRead, TiffWrite, TiffSeek, TiffClose,
                              TiffSize, TiffMap, TiffUnmap);
  if (tiff == nullptr) throw std::runtime_error("libtiff cannot open a file in memory");
  const int samples = (o.grey ? 1 : 3) + (o.alpha ? 1 : 0);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, o.bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, o.compression);
  const bool jpeg = o.compression == COMPRESSION_JPEG;
  // JPEG in TIFF stores colour as YCbCr; libtiff converts on the way in.
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               o.grey ? PHOTOMETRIC_MINISBLACK : jpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
  // JPEG quality is fixed at 95. For colour, the JPEG colour mode makes libtiff take RGB input and
  // convert it itself.
  if (jpeg) {
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
    if (!o.grey) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  // The extra sample is declared as unassociated alpha, meaning colours that are not
  // premultiplied.
  if (o.alpha) {
    const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (!icc.empty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
  if (o.tileSide > 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, o.tileSide);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, o.tileSide);
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, o.rowsPerStrip);
  }
  // Only 8- and 16-bit samples are handled. 16-bit values are the 8-bit value times 257, so 255
  // becomes 65535 and 128 becomes 32896.
  const int bytesPerSample = o.bitsPerSample / 8;
  const std::size_t pixelBytes = static_cast<std::size_t>(samples) * bytesPerSample;
  // The whole picture in the file's sample layout, native byte order.
  Bytes picture(static_cast<std::size_t>(width) * height * pixelBytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = argb(x, y);
      std::vector<std::uint32_t> values;
      // A grey picture takes its value from the green channel.
      if (o.grey) values.push_back((c >> 8) & 0xFF);
      else values.insert(values.end(), {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
      if (o.alpha) values.push_back(c >> 24);
      std::uint8_t* p = picture.data() + (static_cast<std::size_t>(y) * width + x) * pixelBytes;
      for (std::uint32_t v : values) {
        if (bytesPerSample == 1) {
          *p++ = static_cast<std::uint8_t>(v);
        } else {
          const std::uint16_t wide = static_cast<std::uint16_t>(v * 257);
          std::memcpy(p, &wide, 2);
          p += 2;
        }
      }
    }
  }
  bool ok = true;
  if (o.tileSide > 0) {
    // Tiles are always full squares, and edge tiles are padded with zeros. Example: 20 by 18 with
    // side 16 gives four tiles; the right-hand ones carry 4 real columns and the lower ones 2 real
    // rows.
    Bytes tile(static_cast<std::size_t>(o.tileSide) * o.tileSide * pixelBytes);
    for (int ty = 0; ty < height; ty += o.tileSide) {
      for (int tx = 0; tx < width; tx += o.tileSide) {
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = ty; y < std::min(height, ty + o.tileSide); ++y) {
          const std::size_t n = static_cast<std::size_t>(std::min(width, tx + o.tileSide) - tx) * pixelBytes;
          std::memcpy(tile.data() + static_cast<std::size_t>(y - ty) * o.tileSide * pixelBytes,
                      picture.data() + (static_cast<std::size_t>(y) * width + tx) * pixelBytes, n);
        }
        // Once a write fails, ok stays false and the && stops any further writes.
        ok = ok && TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0, 0) >= 0;
      }
    }
  } else {
    // Scanlines are written top to bottom in order, one call per row.
    for (int y = 0; y < height; ++y) {
      ok = ok && TIFFWriteScanline(tiff, picture.data() + static_cast<std::size_t>(y) * width * pixelBytes,
                                   static_cast<std::uint32_t>(y), 0) == 1;
    }
  }
  // The file is closed before its bytes are returned, so what libtiff writes at close is included.
  TIFFClose(tiff);
  if (!ok) throw std::runtime_error("libtiff cannot write the fixture");
  return memory.bytes;
}

Bytes WithPngChunk(const Bytes& png, const std::string& type, const Bytes& data) {
  // A new chunk goes right after the 8-byte signature and the 12 + 13 bytes of IHDR, ahead of
  // everything libpng wrote after it.
  constexpr std::size_t kAfterHeader = 8 + 12 + 13;  // signature, IHDR
  Bytes chunk(4, 0);
  chunk[0] = static_cast<std::uint8_t>(data.size() >> 24);
  chunk[1] = static_cast<std::uint8_t>(data.size() >> 16);
  chunk[2] = static_cast<std::uint8_t>(data.size() >> 8);
  chunk[3] = static_cast<std::uint8_t>(data.size());
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length. Both the length and the CRC are
  // written big-endian.
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  for (int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
  Bytes out(png.begin(), png.begin() + kAfterHeader);
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + kAfterHeader, png.end());
  return out;
}

Bytes PngIccChunk(const Bytes& icc) {
  // iCCP data: the profile name, its terminating zero, a zero compression-method byte, then the
  // zlib stream.
  Bytes data = {'I', 'C', 'C', 0, 0};
  // compressBound gives enough room, and compress overwrites size with the real length, so only
  // that many bytes are kept.
  uLongf size = compressBound(static_cast<uLong>(icc.size()));
  Bytes packed(size);
  if (compress(packed.data(), &size, icc.data(), static_cast<uLong>(icc.size())) != Z_OK) {
    throw std::runtime_error("zlib cannot compress the profile");
  }
  data.insert(data.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  return data;
}

// ------------------------------------------------------------------- WebP

Bytes MakeWebp(int width, int height, const PixelFn& argb, bool lossless) {
  // Repacks into R, G, B, A bytes, with rows packed at width times 4.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = argb(x, y);
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
      p[3] = static_cast<std::uint8_t>(c >> 24);
    }
  }
  std::uint8_t* encoded = nullptr;
  // Lossy encoding uses a fixed quality of 90. A returned size of 0 means failure, and the encoded
  // buffer is released with WebPFree after copying.
  const std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded)
                                    : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90.0f, &encoded);
  if (size == 0) throw std::runtime_error("libwebp cannot encode the fixture");
  Bytes out(encoded, encoded + size);
  WebPFree(encoded);
  return out;
}

Bytes WithWebpProfile(const Bytes& webp, const Bytes& icc) {
  const WebPData image{webp.data(), webp.size()};
  // The mux is created with copy_data set, so it works on its own copy of the input.
  WebPMux* mux = WebPMuxCreate(&image, 1);
  const WebPData profile{icc.data(), icc.size()};
  WebPData assembled{};
  if (mux == nullptr || WebPMuxSetChunk(mux, "ICCP", &profile, 1) != WEBP_MUX_OK ||
      WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) {
    WebPMuxDelete(mux);
    throw std::runtime_error("libwebp cannot add the profile");
  }
  // The assembled file is copied out, then the assembled data and the mux are both freed.
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

// ------------------------------------------------------------------ icons

namespace {

// An icon bitmap header whose height field is twice the real height, because the colour rows and
// the mask rows are stacked. The image size field is left at zero.
Bytes IconHeader(int width, int height, int bitCount, std::uint32_t colorsUsed) {
  Bytes h(40, 0);
  Put32(h, 0, 40);
  Put32(h, 4, static_cast<std::uint32_t>(width));
  Put32(h, 8, static_cast<std::uint32_t>(2 * height));
  Put16(h, 12, 1);
  Put16(h, 14, static_cast<std::uint32_t>(bitCount));
  Put32(h, 32, colorsUsed);
  return h;
}

// A 1-bit mask stored bottom-up, with a 1 wherever masked says so.
Bytes MaskRows(int width, int height, const std::function<bool(int, int)>& masked) {
  return PackRows(width, BottomUpRows(height), 1, [&](int x, int y) { return masked(x, y) ? 1u : 0u; });
}

}  // namespace

// 32-bit colour rows followed by a mask that is set exactly where alpha is 0.
Bytes MakeIconBitmap32(int width, int height, const PixelFn& argb) {
  Bytes out = IconHeader(width, height, 32, 0);
  const Bytes pixels = PackRows(width, BottomUpRows(height), 32, argb);
  const Bytes mask = MaskRows(width, height, [&](int x, int y) { return (argb(x, y) >> 24) == 0; });
  out.insert(out.end(), pixels.begin(), pixels.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// The palette is built in first-seen order and its entry count goes into colorsUsed. Entries are
// blue, green, red and zero, followed by the 8-bit indices and the caller's mask.
Bytes MakeIconBitmap8(int width, int height, const PixelFn& colour, const std::function<bool(int, int)>& masked) {
  std::map<std::uint32_t, int> indexOf;
  std::vector<std::uint32_t> palette;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (indexOf.emplace(colour(x, y), static_cast<int>(palette.size())).second) palette.push_back(colour(x, y));
  Bytes out = IconHeader(width, height, 8, static_cast<std::uint32_t>(palette.size()));
  for (std::uint32_t c : palette) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(0);
  }
  const Bytes pixels =
      PackRows(width, BottomUpRows(height), 8, [&](int x, int y) { return static_cast<std::uint32_t>(indexOf[colour(x, y)]); });
  const Bytes mask = MaskRows(width, height, masked);
  out.insert(out.end(), pixels.begin(), pixels.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// Writes the directory: reserved 0, type 1, the count, then 16 bytes per entry; the images follow
// in the same order. Each entry's offset counts the directory and all earlier images. Example:
// with two entries the first image starts at 6 + 32 = 38. The claimed size is cut to one byte, so
// 256 is stored as 0, and every entry states 1 plane and 32 bits whatever its image holds.
Bytes MakeIcon(const std::vector<IconEntry>& entries) {
  Bytes out;
  Put16(out, 0, 0);
  Put16(out, 2, 1);
  Put16(out, 4, static_cast<std::uint32_t>(entries.size()));
  std::size_t offset = 6 + 16 * entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = 6 + 16 * i;
    // Growing with zeros leaves the entry's unwritten bytes at zero.
    out.resize(at + 16, 0);
    out[at] = static_cast<std::uint8_t>(entries[i].claimedWidth);
    out[at + 1] = static_cast<std::uint8_t>(entries[i].claimedHeight);
    Put16(out, at + 4, 1);
    Put16(out, at + 6, 32);
    Put32(out, at + 8, static_cast<std::uint32_t>(entries[i].image.size()));
    Put32(out, at + 12, static_cast<std::uint32_t>(offset));
    offset += entries[i].image.size();
  }
  for (const IconEntry& e : entries) out.insert(out.end(), e.image.begin(), e.image.end());
  return out;
}

// ---------------------------------------------------------------- samples

std::vector<std::pair<std::string, Bytes>> SampleFiles() {
  const PixelFn gradient = [](int x, int y) {
    return static_cast<std::uint32_t>(((x * 37) & 0xFF) << 16 | ((y * 53) & 0xFF) << 8 | ((x * y * 11) & 0xFF));
  };
  const PixelFn index4 = [](int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % 16); };
  std::vector<std::uint32_t> palette16;
  for (int i = 0; i < 16; ++i) palette16.push_back(static_cast<std::uint32_t>(i * 0x0F0F0F ^ 0x402010 * (i & 3)));

  // Each file name's extension matches its format, so a caller can write the files out or pick one
  // by name.
  std::vector<std::pair<std::string, Bytes>> out;
  out.emplace_back("rgb24.bmp", MakeBmp24(13, 7, gradient));
  {
    BmpFields f;
    f.width = 9;
    // A negative height marks top-down rows, and the rows are packed top-down to match.
    f.height = -5;
    f.bitCount = 8;
    f.palette = palette16;
    f.colorsUsed = 16;
    out.emplace_back("pal8-topdown.bmp", MakeBmp(f, PackRows(9, TopDownRows(5), 8, index4)));
  }
  {
    BmpFields f;
    f.width = 11;
    f.height = 6;
    f.bitCount = 4;
    f.palette = palette16;
    out.emplace_back("pal4.bmp", MakeBmp(f, PackRows(11, BottomUpRows(6), 4, index4)));
  }
  {
    BmpFields f;
    f.width = 8;
    f.height = 4;
    f.bitCount = 8;
    // Compression 1 with hand-made RLE data, passed through as the pixel data as given.
    f.compression = 1;
    f.palette = palette16;
    const Bytes rle = {3, 1, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 0, 2, 1, 1, 4, 7, 0, 0, 8, 9, 0, 1};
    out.emplace_back("rle8.bmp", MakeBmp(f, rle));
  }
  {
    BmpFields f;
    f.width = 8;
    f.height = 3;
    f.bitCount = 4;
    f.compression = 2;
    f.palette = palette16;
    const Bytes rle = {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 8, 0xAB, 0, 0, 0, 2, 2, 0, 4, 0xCD, 0, 1};
    out.emplace_back("rle4.bmp", MakeBmp(f, rle));
  }
  {
    BmpFields f;
    f.width = 6;
    f.height = 4;
    f.bitCount = 16;
    // Compression 3 makes MakeBmp write the masks, after the header when it is 40 bytes long.
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0x001F, 0};
    out.emplace_back("rgb565.bmp", MakeBmp(f, PackRows(6, BottomUpRows(4), 16, [](int x, int y) {
                                                  return static_cast<std::uint32_t>(x * 5000 + y * 311);
                                                })));
  }
  {
    BmpFields f;
    // A 124-byte header holds all four masks inside itself, so nothing follows it before the
    // pixels.
    f.headerSize = 124;
    f.width = 5;
    f.height = 5;
    f.bitCount = 32;
    f.compression = 3;
    f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    out.emplace_back("v5-bitfields.bmp", MakeBmp(f, PackRows(5, BottomUpRows(5), 32, gradient)));
  }
  {
    BmpFields f;
    // A 12-byte header selects the core form, with 3-byte palette entries.
    f.headerSize = 12;
    f.width = 7;
    f.height = 3;
    f.bitCount = 1;
    f.palette = {0x102030, 0xF0E0D0};
    out.emplace_back("core1.bmp", MakeBmp(f, PackRows(7, BottomUpRows(3), 1, [](int x, int y) {
                                             return static_cast<std::uint32_t>((x + y) & 1);
                                           })));
  }
  out.emplace_back("baseline.jpg", MakeJpeg(24, 16, gradient));
  out.emplace_back("progressive.jpg", MakeJpeg(17, 9, gradient, JpegOptions{90, true, false, 0, false}));
  out.emplace_back("turned.jpg", MakeJpeg(16, 8, gradient, JpegOptions{95, false, false, 6, true}));
  out.emplace_back("grey.jpg", MakeJpeg(8, 8, gradient, JpegOptions{80, false, true, 0, true}));
  {
    GifFrame frame;
    frame.left = 1;
    frame.top = 1;
    frame.width = 5;
    frame.height = 9;
    frame.index = [](int x, int y) { return (x + y) % 4; };
    frame.transparentIndex = 2;
    frame.interlaced = true;
    // The second frame keeps the first frame's position, size and transparency, but is stored
    // top-down and uses index 1 everywhere.
    GifFrame second = frame;
    second.interlaced = false;
    second.index = [](int, int) { return 1; };
    out.emplace_back("anim.gif", MakeGif(8, 12, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {frame, second}));
  }
  {
    GifFrame frame;
    frame.width = 6;
    frame.height = 4;
    frame.localPalette = palette16;
    frame.index = [](int x, int y) { return (x * y) % 16; };
    // No global palette, so the frame relies only on its local one.
    out.emplace_back("local.gif", MakeGif(6, 4, {}, {frame}));
  }
  {
    // Alpha rises with x through the top byte, and the colour varies with y in its low bits.
    const PixelFn argb = [](int x, int y) { return static_cast<std::uint32_t>((x * 40) << 24) | 0x3366CC | y; };
    const Bytes small = MakeIconBitmap8(4, 4, gradient, [](int x, int y) { return x == y; });
    // One icon holds an 8-bit and a 32-bit bitmap; the next line's icon holds a PNG as its image.
    out.emplace_back("mixed.ico", MakeIcon({{small, 4, 4}, {MakeIconBitmap32(6, 6, argb), 6, 6}}));
    out.emplace_back("png.ico", MakeIcon({{MakePng(5, 3, argb), 5, 3}}));
    out.emplace_back("alpha.png", MakePng(7, 5, argb));
    out.emplace_back("rgb16-interlaced.png", MakePng(9, 9, gradient, PngLayout::kRgb16, true));
    out.emplace_back("palette.png", MakePng(6, 4, [](int x, int y) { return 0x80000000u * (x & 1) | (x + y) * 0x111111u; },
                                            PngLayout::kPalette));
    out.emplace_back("grey-alpha.png", MakePng(5, 5, argb, PngLayout::kGreyAlpha8));
    out.emplace_back("lzw-strips.tif", MakeTiff(13, 7, gradient, TiffOptions{8, false, false, 5, 0, 3, false}));
    out.emplace_back("deflate-tiles-alpha.tif", MakeTiff(20, 18, argb, TiffOptions{8, true, false, 8, 16, 3, true}));
    out.emplace_back("rgb16.tif", MakeTiff(6, 4, gradient, TiffOptions{16, false, false, 1, 0, 2, false}));
    out.emplace_back("jpeg.tif", MakeTiff(16, 16, gradient, TiffOptions{8, false, false, 7, 0, 16, false}));
    out.emplace_back("lossless.webp", MakeWebp(7, 5, argb));
    out.emplace_back("lossy.webp", MakeWebp(16, 9, gradient, false));
  }
  return out;
}

}  // namespace fixtures
