/*
 * Checks how picture bytes become a bitmap. DecodePicture recognises JPEG, GIF, icon and bitmap
 * content and returns a decoded picture or null, and RasterizePicture draws that picture over a
 * background colour into a bitmap. The Shown helper runs both steps, so the tests read pixels as
 * 0x00RRGGBB words. The JPEG cases cover Exif turns, progressive, grey and very large files, and
 * the GIF cases cover frames, transparency, interlace and clipping. The icon cases cover how an
 * image is chosen and alpha or mask transparency, and the last tests feed damaged and hostile
 * files that must be refused without leaving a live bitmap behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/PictureFixtures.h"
#include "draw/Bitmap.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"

namespace {

using fixtures::Bytes;
using fixtures::GifFrame;

constexpr draw::COLORREF kWhite = 0xFFFFFF;

files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

// The picture as the program would hold it after drawing it over white.
struct Shown {
  // Null when decoding or rasterising failed; the tests assert on it before reading pixels,
  // because At dereferences it.
  draw::HBITMAP bitmap = nullptr;
  // The decoded picture is a local here, so only the rasterised bitmap outlives the constructor.
  explicit Shown(const Bytes& file, draw::COLORREF background = kWhite) {
    const files::DecodedPicturePtr picture = files::DecodePicture(Span(file));
    bitmap = files::RasterizePicture(picture.get(), background);
  }
  ~Shown() { draw::DeleteBitmap(bitmap); }
  // 0x00RRGGBB
  std::uint32_t At(int x, int y) const { return bitmap->Row(y)[x]; }
};

// Compares the blue, green and red bytes one at a time, each within the tolerance, and ignores the
// top byte; JPEG is lossy, so exact equality would fail. For example, 0xE02020 against 0xE31E20
// differs by 3 and 2 and passes with a tolerance of 4.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

// ------------------------------------------------------------------ JPEG

// Six flat 8x8 blocks, two rows of three:  A B C / D E F (repeated on
// larger pictures).
constexpr std::uint32_t A = 0xE02020, B = 0x20E020, C = 0x2020E0, D = 0xE0E020, E = 0x20E0E0, F = 0xE020E0;
// Blocks are 8 pixels square. On a 24x16 picture, x in 0–7, 8–15 and 16–23 picks column A, B or C,
// and y in 8–15 picks the D E F row; the modulo repeats the pattern on larger pictures.
std::uint32_t Blocks(int x, int y) {
  static const std::uint32_t blocks[2][3] = {{A, B, C}, {D, E, F}};
  return blocks[y / 8 % 2][x / 8 % 3];
}

// Each case samples the centres of the top-left, top-right and bottom-left blocks, 4 pixels in
// from the edges, after turning. Orientations 5 to 8 swap width and height, so 24x16 becomes
// 16x24. For 6, a quarter turn clockwise, the old bottom-left block D lands top-left and the old
// top-left block A lands top-right.
TEST(PictureDecoder, JpegIsTurnedAsItsExifOrientationSays) {
  const struct {
    int orientation, width, height;
    std::uint32_t topLeft, topRight, bottomLeft;
  } cases[] = {
      {0, 24, 16, A, C, D},  // no Exif block
      {1, 24, 16, A, C, D}, {2, 24, 16, C, A, F}, {3, 24, 16, F, D, C}, {4, 24, 16, D, F, A},
      {5, 16, 24, A, D, C}, {6, 16, 24, D, A, F}, {7, 16, 24, F, C, D}, {8, 16, 24, C, F, A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    fixtures::JpegOptions options;
    options.exifOrientation = c.orientation;
    const Shown shown(fixtures::MakeJpeg(24, 16, Blocks, options));
    ASSERT_NE(shown.bitmap, nullptr);
    ASSERT_EQ(shown.bitmap->Width(), c.width);
    ASSERT_EQ(shown.bitmap->Height(), c.height);
    EXPECT_TRUE(Near(shown.At(4, 4), c.topLeft, 4));
    EXPECT_TRUE(Near(shown.At(c.width - 5, 4), c.topRight, 4));
    EXPECT_TRUE(Near(shown.At(4, c.height - 5), c.bottomLeft, 4));
  }
}

TEST(PictureDecoder, ReadsProgressiveAndGreyJpeg) {
  const auto grey = [](int x, int) { return static_cast<std::uint32_t>(x * 0x0A0A0A); };
  // The braced options ask for a progressive file here and a grey one below. At (12, 12) the
  // picture is in the middle block of the second row, E.
  const Shown progressive(fixtures::MakeJpeg(24, 16, Blocks, {95, true, false, 0, true}));
  ASSERT_NE(progressive.bitmap, nullptr);
  EXPECT_TRUE(Near(progressive.At(12, 12), E, 4));
  const Shown mono(fixtures::MakeJpeg(20, 3, grey, {95, false, true, 0, true}));
  ASSERT_NE(mono.bitmap, nullptr);
  // x * 0x0A0A0A puts x*10 in every channel, so x = 10 gives the expected 0x646464.
  EXPECT_TRUE(Near(mono.At(10, 1), 0x646464, 4));
}

// 8000 x 6000 is 48 million pixels. Red steps every 32 columns and blue every 24 rows.
TEST(PictureDecoder, LoadsA48MegapixelPhoto) {
  const Bytes photo = fixtures::MakeJpeg(8000, 6000, [](int x, int y) { return static_cast<std::uint32_t>((x / 32) << 16 | (y / 24)); },
                                         {75, false, false, 0, false});
  const Shown shown(photo);
  ASSERT_NE(shown.bitmap, nullptr);
  EXPECT_EQ(shown.bitmap->Width(), 8000);
  EXPECT_EQ(shown.bitmap->Height(), 6000);
}

// A progressive file whose last scan is repeated: a decoder without a scan
// limit would work through every copy.
Bytes WithRepeatedLastScan(const Bytes& jpeg, int copies) {
  // sos ends on the last FF DA pair, which starts the last scan. Inside entropy data an FF byte is
  // never followed by DA, so the pair only occurs as a marker.
  std::size_t sos = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
  // Assumes the file ends with the two-byte end-of-image marker FF D9. The scan runs from its
  // marker up to that end marker, and a fresh FF D9 is appended after the copies.
  const Bytes scan(jpeg.begin() + static_cast<long>(sos), jpeg.end() - 2);
  Bytes out(jpeg.begin(), jpeg.end() - 2);
  for (int i = 0; i < copies; ++i) out.insert(out.end(), scan.begin(), scan.end());
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

// Rewrites the size in the first baseline (C0) or progressive (C2) frame header. After the marker
// come a 2-byte length and a 1-byte precision, so the height sits at i+5..i+6 and the width at
// i+7..i+8, both big-endian. A file without such a header comes back unchanged.
Bytes WithSof(Bytes jpeg, int width, int height) {
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

// 20 extra scans stay within the decoder's limit and still decode; 2000 go past it and must be
// refused.
TEST(PictureDecoder, ScanLimitBoundsTheTimeOfAHostileProgressiveJpeg) {
  const Bytes progressive = fixtures::MakeJpeg(512, 512, Blocks, {90, true, false, 0, true});
  const Bytes few = WithRepeatedLastScan(progressive, 20);
  EXPECT_NE(files::DecodePicture(Span(few)), nullptr) << "a few repeated scans are only odd";
  const Bytes many = WithRepeatedLastScan(progressive, 2000);
  // Refused by the scan limit rather than decoded scan after scan (a hang
  // would show as the test's time-out).
  EXPECT_EQ(files::DecodePicture(Span(many)), nullptr);
}

// ------------------------------------------------------------------- GIF

const std::vector<std::uint32_t> kGifPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};

// The 2x2 frame sits at (1,1) on a 4x3 screen. Its index lambda gives frame pixel 0 red, pixel 1
// the transparent index 2, pixel 2 green and pixel 3 black, which land at screen (1,1), (2,1),
// (1,2) and (2,2). Screen pixels outside the frame, and the transparent one, take the background.
TEST(PictureDecoder, GifFirstFrameOnItsScreenWithTransparencyOverTheBackground) {
  GifFrame frame;
  frame.left = 1;
  frame.top = 1;
  frame.width = 2;
  frame.height = 2;
  frame.index = [](int x, int y) { return y * 2 + x == 1 ? 2 : (y * 2 + x == 0 ? 0 : (x == 0 ? 1 : 3)); };
  frame.transparentIndex = 2;
  GifFrame second;  // a later frame that covers everything: never shown
  second.width = 4;
  second.height = 3;
  second.index = [](int, int) { return 1; };
  const Bytes gif = fixtures::MakeGif(4, 3, kGifPalette, {frame, second});

  const std::uint32_t W = 0xFFFFFF;
  const std::uint32_t expected[3][4] = {{W, W, W, W}, {W, 0xFF0000, W, W}, {W, 0x00FF00, 0x000000, W}};
  const Shown overWhite(gif);
  ASSERT_NE(overWhite.bitmap, nullptr);
  ASSERT_EQ(overWhite.bitmap->Width(), 4);
  ASSERT_EQ(overWhite.bitmap->Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(overWhite.At(x, y), expected[y][x]) << x << "," << y;

  // With no background the blank image shows through: black.
  const Shown overNothing(gif, draw::kNoColor);
  EXPECT_EQ(overNothing.At(0, 0), 0u);
  EXPECT_EQ(overNothing.At(2, 1), 0u);
  EXPECT_EQ(overNothing.At(1, 1), 0xFF0000u);
}

TEST(PictureDecoder, GifInterlacedRowsLocalPaletteAndScreenEdgeCases) {
  GifFrame interlaced;
  interlaced.width = 3;
  interlaced.height = 11;
  interlaced.interlaced = true;
  // Interlaced GIF rows are stored in four passes: every 8th row from 0, every 8th from 4, every
  // 4th from 2 and every 2nd from 1. Eleven rows reach all four passes, and index y % 4 lets each
  // row's final place be checked.
  interlaced.index = [](int, int y) { return y % 4; };
  const Shown rows(fixtures::MakeGif(3, 11, kGifPalette, {interlaced}));
  ASSERT_NE(rows.bitmap, nullptr);
  for (int y = 0; y < 11; ++y) EXPECT_EQ(rows.At(1, y), kGifPalette[y % 4]) << y;

  GifFrame local;
  local.left = 2;
  local.width = 3;  // reaches past the 4-pixel screen: clipped
  local.height = 1;
  local.localPalette = {0x123456, 0x654321};
  local.index = [](int x, int) { return x % 2; };
  // No global palette is given, so the colours come from the frame's local one. Frame columns 0, 1
  // and 2 land on screen columns 2, 3 and 4. Index x % 2 gives 0x123456 and then 0x654321, and
  // column 4 is dropped. Column 1 lies outside the frame and shows white.
  const Shown clipped(fixtures::MakeGif(4, 1, {}, {local}));
  ASSERT_NE(clipped.bitmap, nullptr);
  ASSERT_EQ(clipped.bitmap->Width(), 4);
  EXPECT_EQ(clipped.At(1, 0), 0xFFFFFFu);
  EXPECT_EQ(clipped.At(2, 0), 0x123456u);
  EXPECT_EQ(clipped.At(3, 0), 0x654321u);

  // A screen of no size takes the frame's extent.
  const Shown unsized(fixtures::MakeGif(0, 0, kGifPalette, {local}));
  ASSERT_NE(unsized.bitmap, nullptr);
  // A left edge of 2 plus a width of 3 gives a width of 5, and screen column 4 is frame column 2,
  // index 0.
  EXPECT_EQ(unsized.bitmap->Width(), 5);
  EXPECT_EQ(unsized.At(4, 0), 0x123456u);
}

// ----------------------------------------------------------------- icons

TEST(PictureDecoder, IconTakesItsLargestImageWithTransparencyOverWhite) {
  const auto argb = [](int x, int y) -> std::uint32_t {
    if (x == 0) return 0x00123456;  // fully transparent
    if (x == 1) return 0x80FF0000;  // half-transparent red
    return 0xFF000000u | static_cast<std::uint32_t>(x * 20 << 8 | y);
  };
  const Bytes small = fixtures::MakeIconBitmap8(16, 16, [](int, int) { return 0x0000FFu; }, [](int, int) { return false; });
  // The directory claims the small image is the large one; the images' own
  // headers decide.
  const Bytes icon = fixtures::MakeIcon({{small, 64, 64}, {fixtures::MakeIconBitmap32(32, 32, argb), 1, 1}});
  // The 32x32 image wins even though its directory entry says 1x1. Column 0 has alpha 0 and shows
  // pure white, and column 3, row 7 is opaque with green 3*20 = 60 and blue 7.
  const Shown shown(icon);
  ASSERT_NE(shown.bitmap, nullptr);
  ASSERT_EQ(shown.bitmap->Width(), 32);
  EXPECT_EQ(shown.At(0, 5), 0xFFFFFFu);
  EXPECT_EQ(shown.At(1, 5), 0xFF7F7Fu);  // (255*128 + 255*127) / 255 for red; 255*127 / 255 for the rest
  EXPECT_EQ(shown.At(3, 7), static_cast<std::uint32_t>(60 << 8 | 7));
}

TEST(PictureDecoder, IconMaskAndPngImages) {
  const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(x * 0x100000 + y * 0x10); };
  const Bytes masked = fixtures::MakeIcon(
      {{fixtures::MakeIconBitmap8(8, 4, colour, [](int x, int y) { return x == y; }), 8, 4}});
  // The mask marks the diagonal x == y as transparent, so those pixels show white and the rest
  // keep their colour.
  const Shown m(masked);
  ASSERT_NE(m.bitmap, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(m.At(x, y), x == y ? 0xFFFFFFu : colour(x, y)) << x << "," << y;

  const auto argb = [](int x, int) { return x == 0 ? 0u : 0xFF00AA00u | static_cast<std::uint32_t>(x); };
  // A PNG stored as an icon image decodes with its alpha: column 0 is fully transparent and shows
  // white, and column 3 is opaque 0x00AA03.
  const Shown p(fixtures::MakeIcon({{fixtures::MakePng(5, 2, argb), 5, 2}}));
  ASSERT_NE(p.bitmap, nullptr);
  EXPECT_EQ(p.At(0, 1), 0xFFFFFFu);
  EXPECT_EQ(p.At(3, 1), 0x00AA03u);
}

// --------------------------------------------------- content over names

TEST(PictureDecoder, RecognisesContentAndRefusesOtherKinds) {
  const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8 | 0x42); };
  const Shown bmp(fixtures::MakeBmp24(3, 2, colour));
  ASSERT_NE(bmp.bitmap, nullptr);
  EXPECT_EQ(bmp.At(2, 1), colour(2, 1));
  // PNG content on its own is refused here, though it decodes as an icon image above.
  EXPECT_EQ(files::DecodePicture(Span(fixtures::MakePng(2, 2, [](int, int) { return 0xFF000000u; }))), nullptr);
  EXPECT_EQ(files::DecodePicture(Span(Bytes{1, 2, 3, 4, 5, 6, 7, 8})), nullptr);
  EXPECT_EQ(files::RasterizePicture(nullptr, kWhite), nullptr);
}

// keep must not exceed the size of b; every caller cuts a file it has just made.
Bytes Cut(const Bytes& b, std::size_t keep) { return Bytes(b.begin(), b.begin() + static_cast<long>(keep)); }

TEST(PictureDecoder, RefusesDamagedAndHostileFiles) {
  // Busy pictures, so that the scans and not the tables fill the files.
  const auto busy = [](int x, int y) { return static_cast<std::uint32_t>((x * 7919 + y * 104729) * 2654435761u >> 8); };
  const Bytes jpeg = fixtures::MakeJpeg(128, 128, busy);
  const Bytes progressive = fixtures::MakeJpeg(128, 128, busy, {90, true, false, 0, true});
  GifFrame frame;
  frame.width = 40;
  frame.height = 40;
  frame.index = [](int x, int y) { return (x * 7 + y * 3) % 4; };
  const Bytes gif = fixtures::MakeGif(40, 40, kGifPalette, {frame});
  GifFrame outOfRange = frame;
  outOfRange.index = [](int x, int) { return x == 5 ? 3 : 1; };
  // Bytes 6 and 8 of a GIF hold the logical screen width and height.
  Bytes hugeScreen = gif;
  fixtures::Put16(hugeScreen, 6, 65535);
  fixtures::Put16(hugeScreen, 8, 65535);
  const Bytes image = fixtures::MakeIconBitmap8(4, 4, [](int, int) { return 0xFFu; }, [](int, int) { return false; });
  const Bytes icon = fixtures::MakeIcon({{image, 4, 4}});
  // An icon starts with a 6-byte header whose image count is at byte 4, followed by 16-byte
  // directory entries with the image size at +8 and the offset at +12. These copies point the
  // first entry's offset and size past the file or set the count to zero.
  Bytes badOffset = icon;
  fixtures::Put32(badOffset, 6 + 12, 1000000);
  Bytes badSize = icon;
  fixtures::Put32(badSize, 6 + 8, 0x7FFFFFFF);
  Bytes noImages = icon;
  fixtures::Put16(noImages, 4, 0);
  Bytes hugeIconImage = icon;
  // The single image follows the header and its one entry at byte 22; +4 and +8 are the width and
  // height in its bitmap header.
  fixtures::Put32(hugeIconImage, 22 + 4, 100000);
  fixtures::Put32(hugeIconImage, 22 + 8, 200000);
  const Bytes png = fixtures::MakePng(30, 30, [](int x, int y) { return static_cast<std::uint32_t>(0xFF000000u | x << 8 | y); });
  Bytes hugePng = png;  // IHDR claims 100000 x 100000
  fixtures::Put32(hugePng, 16, 0xA0860100);  // big-endian 100000
  fixtures::Put32(hugePng, 20, 0xA0860100);

  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"JPEG cut short", Cut(jpeg, jpeg.size() * 3 / 4)},
      {"JPEG without its last bytes", Cut(jpeg, jpeg.size() - 100)},
      {"progressive JPEG cut short", Cut(progressive, progressive.size() * 3 / 4)},
      {"JPEG header only", Cut(jpeg, 200)},
      {"JPEG claiming 65500 x 65500", WithSof(jpeg, 65500, 65500)},
      {"JPEG claiming no width", WithSof(jpeg, 0, 64)},
      {"GIF cut in its pixels", Cut(gif, gif.size() - 30)},
      {"GIF palette index past the colour table",
       fixtures::MakeGif(40, 40, {0xFF0000, 0x00FF00}, {outOfRange})},
      {"GIF screen of 65535 x 65535", hugeScreen},
      {"GIF without any colour table", [&] {
         // The screen's table flag cleared and its 4 colours taken out.
         Bytes bare(gif.begin(), gif.begin() + 13);
         bare[10] &= 0x7F;
         bare.insert(bare.end(), gif.begin() + 13 + 12, gif.end());
         return bare;
       }()},
      {"GIF without a picture", Cut(gif, 13 + 12)},
      {"icon offset past the end", badOffset},
      {"icon size past the end", badSize},
      {"icon without images", noImages},
      {"icon image claiming 100000 x 100000", hugeIconImage},
      {"icon image cut short", Cut(icon, icon.size() - 20)},
      {"PNG icon claiming 100000 x 100000", fixtures::MakeIcon({{hugePng, 0, 0}})},
      {"PNG icon cut short", fixtures::MakeIcon({{Cut(png, png.size() - 20), 30, 30}})},
  };
  // Each refusal must also free any bitmap it had made, so the live count has to end where it
  // began.
  const std::size_t before = draw::LiveBitmapCount();
  for (const auto& c : cases) {
    EXPECT_EQ(files::DecodePicture(Span(c.file)), nullptr) << c.name;
  }
  EXPECT_EQ(draw::LiveBitmapCount(), before);
}

}  // namespace
