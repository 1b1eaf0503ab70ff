/*
 * Checks the BMP reader. Variants uses the fixtures to build a file for each pixel depth, header
 * size, row order, bit-field mask layout and RLE coding, and pairs each with its size and a
 * function giving every pixel's expected colour. The first test reads each file and compares it
 * pixel by pixel. The second bends a good file into damaged or hostile forms through Patched,
 * Rle8File and Masked16 and expects each to be refused with no bitmap left alive. The last test
 * accepts an RLE stream that lacks its end mark once every row is filled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "support/PictureFixtures.h"
#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"

namespace {

using fixtures::BmpFields;
using fixtures::Bytes;
using fixtures::PackRows;

files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

// A colour for every pixel, different from its neighbours in each channel.
std::uint32_t Colour(int x, int y) {
  // Red is 40x + 7, green 90y + 3 and blue 13x + 29y + 100; on the 5 by 3 variants the largest
  // values are 167, 183 and 210, so no channel spills into the next.
  return static_cast<std::uint32_t>((40 * x + 7) << 16 | (90 * y + 3) << 8 | (13 * x + 29 * y + 100));
}

// A narrow channel spread over 0..255 to the nearest value.
std::uint32_t Widen(std::uint32_t v, int bits) {
  // For example, the 5-bit value 16 gives 16 * 255 / 31 = 131.6, which rounds to 132; the largest
  // value gives exactly 255.
  return static_cast<std::uint32_t>(std::lround(v * 255.0 / ((1 << bits) - 1)));
}
std::uint32_t Widen5(std::uint32_t v) { return Widen(v, 5); }
std::uint32_t Widen6(std::uint32_t v) { return Widen(v, 6); }

const std::vector<std::uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                             0xFF00FF, 0x808080, 0x123456, 0xFEDCBA, 0x010203, 0xA0B0C0,
                                             0x0F1E2D, 0xC0FFEE, 0xBADA55, 0x7F7F7F};

// One reader input: the label shown on failure, the file bytes, the size the reader must report,
// and the colour expected at each (x, y), with y counted from the top row.
struct Variant {
  std::string name;
  Bytes file;
  int width;
  int height;
  std::function<std::uint32_t(int, int)> expected;
};

std::vector<Variant> Variants() {
  std::vector<Variant> v;
  // At 24 bits a row of 5 pixels is 15 bytes, one short of BMP's 4-byte row boundary.
  const int w = 5, h = 3;  // an odd width, so rows need padding
  // Indices run from 0 to 5, so they fit a palette of six and a 4-bit pixel.
  const auto index = [](int x, int y) { return static_cast<std::uint32_t>((x + 2 * y) % 6); };
  const auto fromPalette = [index](int x, int y) { return kPalette[index(x, y)]; };

  v.push_back({"24-bit bottom-up", fixtures::MakeBmp24(w, h, Colour), w, h, Colour});
  {
    BmpFields f;
    f.width = w;
    // A negative height marks rows stored top row first, so the rows are packed in that order.
    f.height = -h;
    v.push_back({"24-bit top-down", fixtures::MakeBmp(f, PackRows(w, fixtures::TopDownRows(h), 24, Colour)), w, h,
                 Colour});
  }
  {
    BmpFields f;
    f.headerSize = 108;
    f.width = w;
    f.height = h;
    // The pixels start 10 bytes past the header, so the reader has to follow the stored pixel
    // offset.
    f.gapBeforePixels = 10;
    v.push_back({"24-bit, 108-byte header, gap before the pixels",
                 fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), 24, Colour)), w, h, Colour});
  }
  {
    BmpFields f;
    f.width = w;
    f.height = h;
    f.bitCount = 32;
    // The fourth byte is not colour: it never reaches the picture.
    const auto withJunk = [](int x, int y) { return Colour(x, y) | 0xAB000000u; };
    v.push_back({"32-bit", fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), 32, withJunk)), w, h, Colour});
  }
  {
    BmpFields f;
    f.width = w;
    f.height = h;
    f.bitCount = 16;
    // Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; the expected colour widens
    // each 5-bit field to 8 bits.
    const auto packed = [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y) % 32 << 10 | (y * 11) % 32 << 5 | (x + y * 9) % 32); };
    v.push_back({"16-bit 5-5-5", fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), 16, packed)), w, h,
                 [packed](int x, int y) {
                   const std::uint32_t p = packed(x, y);
                   return Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31);
                 }});
  }
  {
    BmpFields f;
    f.width = w;
    f.height = h;
    f.bitCount = 16;
    // Compression 3 means the colours are found through the masks: here 5 bits of red, 6 of green
    // and 5 of blue.
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0x001F, 0};
    const auto packed = [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y) % 32 << 11 | (y * 23 + x) % 64 << 5 | (x * 5) % 32); };
    v.push_back({"16-bit 5-6-5 bit fields", fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), 16, packed)), w,
                 h, [packed](int x, int y) {
                   const std::uint32_t p = packed(x, y);
                   return Widen5(p >> 11 & 31) << 16 | Widen6(p >> 5 & 63) << 8 | Widen5(p & 31);
                 }});
  }
  {
    BmpFields f;
    f.headerSize = 124;
    f.width = w;
    f.height = h;
    f.bitCount = 32;
    f.compression = 3;
    f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    const auto swapped = [](int x, int y) {
      const std::uint32_t c = Colour(x, y);
      // Moves Colour's red byte to the low byte and blue to the third byte to match the masks, so
      // reading through the masks gives Colour back.
      return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
    };
    v.push_back({"32-bit bit fields, red low, 124-byte header",
                 fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), 32, swapped)), w, h, Colour});
  }
  {
    BmpFields f;
    f.width = 3;
    f.height = 1;
    f.bitCount = 32;
    f.compression = 3;
    f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
    // With 10-bit channels, 1023 widens to 255 and 512 to 512 * 255 / 1023 = 127.6, which rounds
    // to 128 (0x80). So the first pixel is red 255, blue 128 and the second red 128, green 255,
    // while blue 1 rounds to 0.
    const std::uint32_t values[3] = {0x3FF00000 | 0x200, 0x20000000 | 0x000FFC00, 0x1};  // 10-bit channels
    v.push_back({"32-bit with 10-bit channels",
                 fixtures::MakeBmp(f, PackRows(3, {0}, 32, [&values](int x, int) { return values[x]; })), 3, 1,
                 [](int x, int) {
                   const std::uint32_t expected[3] = {0xFF0080, 0x80FF00, 0x000000};
                   return expected[x];
                 }});
  }
  for (int bits : {8, 4}) {
    BmpFields f;
    f.width = w;
    f.height = h;
    f.bitCount = static_cast<std::uint16_t>(bits);
    // Six palette entries are stored and declared, fewer than an 8-bit or 4-bit pixel could
    // address.
    f.colorsUsed = 6;
    f.palette.assign(kPalette.begin(), kPalette.begin() + 6);
    v.push_back({std::to_string(bits) + "-bit palette of 6",
                 fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), bits, index)), w, h, fromPalette});
  }
  {
    BmpFields f;
    // Eleven 1-bit pixels take two bytes, padded to four.
    f.width = 11;  // more than one byte a row, not a multiple of 8
    f.height = h;
    f.bitCount = 1;
    f.palette = {0x224466, 0xEEDDCC};
    // Palette entry 1 shows where (3x + y) % 5 is 0, and entry 0 shows everywhere else.
    const auto bit = [](int x, int y) { return static_cast<std::uint32_t>((x * 3 + y) % 5 == 0); };
    v.push_back({"1-bit", fixtures::MakeBmp(f, PackRows(11, fixtures::BottomUpRows(h), 1, bit)), 11, h,
                 [bit](int x, int y) { return bit(x, y) ? 0xEEDDCCu : 0x224466u; }});
  }
  {
    BmpFields f;
    f.headerSize = 12;
    f.width = w;
    f.height = h;
    f.bitCount = 8;
    // The palette is written with all 256 entries: the first six come from kPalette and the rest
    // are 0.
    f.palette.assign(256, 0);
    std::copy(kPalette.begin(), kPalette.begin() + 6, f.palette.begin());
    v.push_back({"8-bit, 12-byte core header", fixtures::MakeBmp(f, PackRows(w, fixtures::BottomUpRows(h), 8, index)),
                 w, h, fromPalette});
  }
  {
    BmpFields f;
    f.width = 8;
    f.height = 4;
    f.bitCount = 8;
    f.compression = 1;
    f.palette = kPalette;
    // Row 0 (the bottom): a run, three literal indices (padded), a run;
    // end of line; a move of (1, 1) leaves row 1 and the start of row 2
    // unwritten; a run; end of line; a full run; end of bitmap.
    const Bytes rle = {3, 1, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 0, 2, 1, 1, 4, 7, 0, 0, 8, 9, 0, 1};
    // shown lists rows top first, so the file's bottom row is shown[3]; -1 marks pixels the stream
    // never writes, which are expected as 0.
    const int shown[4][8] = {{9, 9, 9, 9, 9, 9, 9, 9},
                             {-1, 7, 7, 7, 7, -1, -1, -1},
                             {-1, -1, -1, -1, -1, -1, -1, -1},
                             {1, 1, 1, 2, 3, 4, 5, 5}};
    v.push_back({"RLE8 with literal, move and skipped pixels", fixtures::MakeBmp(f, rle), 8, 4, [shown](int x, int y) {
                   return shown[y][x] < 0 ? 0u : kPalette[shown[y][x]];
                 }});
  }
  {
    BmpFields f;
    f.width = 8;
    f.height = 3;
    f.bitCount = 4;
    f.compression = 2;
    f.palette = kPalette;
    // Bottom row: a run of 5 alternating 1 and 2, then the literal nibbles 3, 4, 5 (shown[2]); end
    // of line; 8 pixels alternating 0xA and 0xB (shown[1]); end of line; a move of (2, 0); 4
    // pixels alternating 0xC and 0xD from x = 2 (shown[0]); end of bitmap.
    const Bytes rle = {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 8, 0xAB, 0, 0, 0, 2, 2, 0, 4, 0xCD, 0, 1};
    const int shown[3][8] = {{-1, -1, 12, 13, 12, 13, -1, -1},
                             {10, 11, 10, 11, 10, 11, 10, 11},
                             {1, 2, 1, 2, 1, 3, 4, 5}};
    v.push_back({"RLE4", fixtures::MakeBmp(f, rle), 8, 3, [shown](int x, int y) {
                   return shown[y][x] < 0 ? 0u : kPalette[shown[y][x]];
                 }});
  }
  return v;
}

TEST(BitmapFileReader, ReadsEveryVariantPixelForPixel) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(v.name);
    draw::HBITMAP b = files::ReadBitmapFile(Span(v.file));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Width(), v.width);
    ASSERT_EQ(b->Height(), v.height);
    // ASSERT ends the test at the first wrong pixel; the trace names the variant and the message
    // gives the pixel's place.
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        ASSERT_EQ(b->Row(y)[x], v.expected(x, y)) << "at " << x << "," << y;
    draw::DeleteBitmap(b);
  }
}

// Returns a copy of the file with a 32-bit field changed.
Bytes Patched(Bytes file, std::size_t at, std::uint32_t value, int width = 4) {
  // A width of 2 writes a 16-bit field, as for the magic and the bit count. The file is taken by
  // value, so each case changes its own copy.
  if (width == 2) {
    fixtures::Put16(file, at, value);
  } else {
    fixtures::Put32(file, at, value);
  }
  return file;
}

Bytes Rle8File(int width, int height, const Bytes& stream, bool topDown = false) {
  BmpFields f;
  f.width = width;
  // A negative height asks for top-down rows, which one case below expects to be refused with RLE.
  f.height = topDown ? -height : height;
  f.bitCount = 8;
  f.compression = 1;
  f.palette = kPalette;
  return fixtures::MakeBmp(f, stream);
}

Bytes Masked16(std::array<std::uint32_t, 4> masks) {
  BmpFields f;
  f.width = 2;
  f.height = 2;
  f.bitCount = 16;
  f.compression = 3;
  f.masks = masks;
  // Every pixel is 0x1234 and the size is fixed, so only the masks differ between cases.
  return fixtures::MakeBmp(f, PackRows(2, fixtures::BottomUpRows(2), 16, [](int, int) { return 0x1234u; }));
}

TEST(BitmapFileReader, RefusesDamagedAndHostileFiles) {
  const Bytes good = fixtures::MakeBmp24(5, 3, Colour);  // width at 18, height at 22
  BmpFields pal;
  pal.width = 4;
  pal.height = 1;
  pal.bitCount = 8;
  pal.colorsUsed = 2;
  pal.palette = {0, 0xFFFFFF};
  // The palette holds two colours, but the last pixel uses index 5.
  const Bytes badIndex = fixtures::MakeBmp(pal, PackRows(4, {0}, 8, [](int x, int) { return x == 3 ? 5u : 1u; }));

  // Offsets follow the BMP headers: 0 magic, 10 pixel offset, 14 header size, 18 width, 22 height,
  // 28 bit count, 30 compression, 46 colours used. The size cases test overflow: 65536 squared is
  // 2^32, which wraps to 0 in 32 bits, and 46341 squared is 2147488281, just over 2^31.
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"only the magic", {'B', 'M'}},
      {"not a bitmap", Patched(good, 0, 'X', 2)},
      {"pixels cut short", Bytes(good.begin(), good.end() - 5)},
      {"headers only", Bytes(good.begin(), good.begin() + 54)},
      {"100000 x 100000", Patched(Patched(good, 18, 100000), 22, 100000)},
      {"65536 x 65536 (product wraps to 0)", Patched(Patched(good, 18, 65536), 22, 65536)},
      {"46341 x 46341 (over 2^31)", Patched(Patched(good, 18, 46341), 22, 46341)},
      {"a side over 65535", Patched(Patched(good, 18, 65536), 22, 1)},
      {"huge width, 32-bit", Patched(Patched(Patched(good, 18, 0x7FFFFFFF), 22, 1), 28, 32, 2)},
      {"negative width", Patched(good, 18, static_cast<std::uint32_t>(-5))},
      {"height INT_MIN", Patched(good, 22, static_cast<std::uint32_t>(INT_MIN))},
      {"height 0", Patched(good, 22, 0)},
      {"width 0", Patched(good, 18, 0)},
      {"7 bits a pixel", Patched(good, 28, 7, 2)},
      {"embedded JPEG", Patched(good, 30, 4)},
      {"embedded PNG", Patched(good, 30, 5)},
      {"unknown header size", Patched(good, 14, 200)},
      {"header size 0", Patched(good, 14, 0)},
      {"pixel offset past the end", Patched(good, 10, 100000)},
      {"palette index past the palette", badIndex},
      {"palette of 300 colours", Patched(badIndex, 46, 300)},
      {"palette cut short", Bytes(badIndex.begin(), badIndex.begin() + 58)},
      {"RLE run past the row end", Rle8File(4, 2, {6, 1, 0, 1})},
      {"RLE literal past the row end", Rle8File(4, 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1})},
      {"RLE move past the picture", Rle8File(4, 2, {0, 2, 1, 5, 1, 1, 0, 1})},
      {"RLE run after the last row", Rle8File(4, 1, {4, 1, 0, 0, 4, 1, 0, 1})},
      {"RLE literal cut short", Rle8File(4, 1, {0, 4, 1, 1})},
      {"RLE stream ends mid-picture", Rle8File(4, 3, {4, 1, 0, 0})},
      {"RLE index past the palette", Rle8File(4, 1, {4, 200, 0, 1})},
      {"top-down RLE", Rle8File(4, 1, {4, 1, 0, 1}, true)},
      {"RLE8 at 4 bits a pixel", Patched(Rle8File(4, 1, {4, 1, 0, 1}), 28, 4, 2)},
      {"overlapping masks", Masked16({0xF800, 0x0FE0, 0x001F, 0})},
      {"mask with a gap", Masked16({0xF0F0, 0x0700, 0x000F, 0})},
      {"zero mask", Masked16({0, 0x07E0, 0x001F, 0})},
      {"mask beyond 16 bits", Masked16({0x1F0000, 0x07E0, 0x001F, 0})},
  };
  // The count must be unchanged after every refusal, so no case may leave a half-built bitmap
  // alive.
  const std::size_t before = draw::LiveBitmapCount();
  for (const auto& c : cases) {
    EXPECT_EQ(files::ReadBitmapFile(Span(c.file)), nullptr) << c.name;
  }
  EXPECT_EQ(draw::LiveBitmapCount(), before);
}

TEST(BitmapFileReader, AcceptsRleWithoutEndMarkWhenEveryRowIsComplete) {
  // The bottom row gets a run of two of index 1, then end of line, and the next row gets two of
  // index 2. The stream then stops without the end-of-bitmap mark; in the refused case with three
  // rows, a row is left unfilled.
  draw::HBITMAP b = files::ReadBitmapFile(Span(Rle8File(2, 2, {2, 1, 0, 0, 2, 2})));
  ASSERT_NE(b, nullptr);
  // Row(0) is the top, the file's last row, so it holds index 2, and Row(1) holds index 1.
  EXPECT_EQ(b->Row(0)[0], kPalette[2]);
  EXPECT_EQ(b->Row(1)[1], kPalette[1]);
  draw::DeleteBitmap(b);
}

}  // namespace
