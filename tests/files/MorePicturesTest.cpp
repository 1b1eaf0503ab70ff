// PNG, TIFF and WebP files: read by every way of opening a picture but the
// window's two open commands, drawn over the background as a photo viewer
// shows them, and refused when damaged, hostile or too large.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "files/LoadPicture.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"
#include "files/PictureKind.h"
#include "files/PictureReaders.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using files::ReaderScope;
using fixtures::Bytes;
using fixtures::PngLayout;
using fixtures::TiffOptions;

constexpr draw::COLORREF kBackground = draw::MakeColor(0x30, 0x60, 0xC0);

// Colour and alpha that vary in every channel; alpha takes 0, 255 and
// values between.
std::uint32_t Translucent(int x, int y) {
  static const std::uint32_t kAlphas[] = {255, 0, 128, 40, 255, 200, 255};
  return kAlphas[(x + 2 * y) % 7] << 24 | static_cast<std::uint32_t>((x * 37 + 11) & 0xFF) << 16 |
         static_cast<std::uint32_t>((y * 53 + 7) & 0xFF) << 8 | static_cast<std::uint32_t>((x * y * 9) & 0xFF);
}
std::uint32_t Opaque(int x, int y) { return 0xFF000000u | (Translucent(x, y) & 0xFFFFFF); }
// A smooth picture, for the lossy codecs.
std::uint32_t Smooth(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(40 + x * 4) << 16 | static_cast<std::uint32_t>(60 + y * 5) << 8 | 0x80;
}
// The grey layouts keep green.
std::uint32_t AsGrey(std::uint32_t argb) {
  const std::uint32_t g = (argb >> 8) & 0xFF;
  return (argb & 0xFF000000u) | g << 16 | g << 8 | g;
}

// What a photo viewer shows of a straight-alpha pixel over the background,
// as a bitmap word.
std::uint32_t Shown(std::uint32_t argb, draw::COLORREF background) {
  const std::uint32_t a = argb >> 24;
  const auto over = [a](std::uint32_t v, std::uint32_t under) { return (v * a + under * (255 - a) + 127) / 255; };
  return over((argb >> 16) & 0xFF, draw::RedOf(background)) << 16 | over((argb >> 8) & 0xFF, draw::GreenOf(background)) << 8 |
         over(argb & 0xFF, draw::BlueOf(background));
}

// The largest difference of one channel between the bitmap and what should
// show; -1 for a bitmap of another size or none.
int LargestDifference(const draw::Bitmap* bitmap, int width, int height, const std::function<std::uint32_t(int, int)>& argb,
                      draw::COLORREF background) {
  if (bitmap == nullptr || bitmap->Width() != width || bitmap->Height() != height) return -1;
  int largest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t got = bitmap->Row(y)[x], want = Shown(argb(x, y), background);
      if ((got >> 24) != 0) return 256;  // the fourth byte stays clear, as every reader leaves it
      for (int shift : {0, 8, 16}) {
        largest = std::max(largest, std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)));
      }
    }
  }
  return largest;
}

struct Sample {
  const char* name;  // its extension chooses the reader
  int width, height;
  std::function<std::uint32_t(int, int)> argb;  // what the file holds
  Bytes file;
  int tolerance;  // 0 for codecs that keep 8-bit values exactly
};

std::vector<Sample> Samples() {
  const auto grey = [](int x, int y) { return AsGrey(Translucent(x, y)); };
  const auto opaqueGrey = [](int x, int y) { return AsGrey(Opaque(x, y)); };
  const auto few = [](int x, int y) { return (x % 3 == 0 ? 0x40000000u : 0xFF000000u) | ((x + y) % 5) * 0x203040u; };
  TiffOptions lzw;
  lzw.compression = 5;
  TiffOptions deflateTilesAlpha;
  deflateTilesAlpha.compression = 8;
  deflateTilesAlpha.tileSide = 16;
  deflateTilesAlpha.alpha = true;
  TiffOptions sixteenBigEndian;
  sixteenBigEndian.bitsPerSample = 16;
  sixteenBigEndian.bigEndian = true;
  TiffOptions greyTiles;
  greyTiles.grey = true;
  greyTiles.tileSide = 16;
  TiffOptions jpeg;
  jpeg.compression = 7;
  jpeg.rowsPerStrip = 16;
  return {
      {"rgba.png", 9, 7, Translucent, fixtures::MakePng(9, 7, Translucent), 0},
      {"rgb.png", 9, 7, Opaque, fixtures::MakePng(9, 7, Opaque, PngLayout::kRgb8), 0},
      {"rgb16.png", 9, 7, Opaque, fixtures::MakePng(9, 7, Opaque, PngLayout::kRgb16), 1},
      {"rgba16-interlaced.png", 11, 10, Translucent, fixtures::MakePng(11, 10, Translucent, PngLayout::kRgba16, true), 2},
      {"grey.png", 9, 7, opaqueGrey, fixtures::MakePng(9, 7, Opaque, PngLayout::kGrey8), 0},
      {"grey-alpha.png", 9, 7, grey, fixtures::MakePng(9, 7, Translucent, PngLayout::kGreyAlpha8), 0},
      {"grey16.png", 9, 7, opaqueGrey, fixtures::MakePng(9, 7, Opaque, PngLayout::kGrey16), 1},
      {"palette-interlaced.png", 10, 9, few, fixtures::MakePng(10, 9, few, PngLayout::kPalette, true), 0},
      {"strips.tif", 13, 7, Opaque, fixtures::MakeTiff(13, 7, Opaque), 0},
      {"lzw.tiff", 13, 7, Opaque, fixtures::MakeTiff(13, 7, Opaque, lzw), 0},
      // libtiff hands alpha over multiplied into the colours: one step of
      // rounding on the way back.
      {"deflate-tiles-alpha.tif", 20, 18, Translucent, fixtures::MakeTiff(20, 18, Translucent, deflateTilesAlpha), 1},
      {"rgb16-motorola.tif", 6, 5, Opaque, fixtures::MakeTiff(6, 5, Opaque, sixteenBigEndian), 0},
      {"grey-tiles.tif", 17, 19, opaqueGrey, fixtures::MakeTiff(17, 19, Opaque, greyTiles), 0},
      {"jpeg.tif", 32, 32, Smooth, fixtures::MakeTiff(32, 32, Smooth, jpeg), 6},
      {"lossless.webp", 9, 7, Translucent, fixtures::MakeWebp(9, 7, Translucent), 0},
      {"lossy.webp", 32, 32, Smooth, fixtures::MakeWebp(32, 32, Smooth, false), 12},
  };
}

class MorePicturesTest : public ::testing::Test {
 protected:
  fixtures::TempFolder folder;
};

// Each layout comes out as the picture it holds over the background,
// straight into the bitmap exactly as the general way (decoded picture,
// then drawn) gives it; the open commands' scope takes none of them.
TEST_F(MorePicturesTest, EachLayoutShowsOverTheBackground) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    const std::string path = folder.Write(s.name, s.file);
    for (draw::COLORREF background : {kBackground, draw::kNoColor}) {
      const draw::OwnedBitmap read(files::DecodePictureFile(path, background, ReaderScope::kEveryReader));
      const draw::COLORREF under = background == draw::kNoColor ? 0 : background;  // none is black
      const int difference = LargestDifference(read.get(), s.width, s.height, s.argb, under);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, s.tolerance);

      const files::DecodedPicturePtr decoded =
          files::DecodePicture(files::ByteSpan(s.file.data(), s.file.size()), ReaderScope::kEveryReader);
      const draw::OwnedBitmap general(files::RasterizePicture(decoded.get(), background));
      ASSERT_NE(read, nullptr);
      ASSERT_NE(general, nullptr);
      EXPECT_EQ(std::memcmp(read->Pixels(), general->Pixels(), read->PixelCount() * 4), 0)
          << "straight and general ways differ";
    }
    EXPECT_EQ(files::DecodePictureFile(path, kBackground), nullptr) << "the open commands read it";
    EXPECT_EQ(files::DecodePicture(files::ByteSpan(s.file.data(), s.file.size())), nullptr);
  }
}

// The name picks a reader among the scope's rows by the window's rule; the
// content then decides the decoder among the scope's sniffers, so a PNG
// under a JPEG name opens in the wide scope only.
TEST_F(MorePicturesTest, NamesAndContentChooseWithinTheScope) {
  const struct {
    const char* path;
    files::PictureKind openCommands, every;
  } names[] = {
      {"/p/photo.png", files::pkUnknown, files::pkPng},
      {"/p/scan.TIFF", files::pkUnknown, files::pkTiff},
      {"/p/scan.tif", files::pkUnknown, files::pkTiff},
      {"/p/web.WebP", files::pkUnknown, files::pkWebp},
      {"/p/SCANS.BMP/photo.png", files::pkBitmap, files::pkBitmap},  // the open commands' rows come first
      {"/p.png/photo.jpg", files::pkJpeg, files::pkJpeg},
      {".png", files::pkUnknown, files::pkUnknown},  // only at position 0
      {"/p/photo.mpo", files::pkUnknown, files::pkUnknown},  // stereo files open by their reader only
  };
  for (const auto& n : names) {
    const auto kindIn = [&](ReaderScope scope) {
      const files::PictureReader* reader = files::ReaderForName(n.path, scope);
      return reader != nullptr ? reader->kind : files::pkUnknown;
    };
    EXPECT_EQ(kindIn(ReaderScope::kOpenCommands), n.openCommands) << n.path;
    EXPECT_EQ(files::DetectPictureKind(n.path), n.openCommands) << n.path;
    EXPECT_EQ(kindIn(ReaderScope::kEveryReader), n.every) << n.path;
  }

  const Bytes png = fixtures::MakePng(4, 3, Opaque);
  for (const char* name : {"png-named.jpg", "png-named.gif", "png-named.ico", "png-named.tif"}) {
    const std::string path = folder.Write(name, png);
    const bool openCommandsName = !std::string(name).ends_with(".tif");
    EXPECT_EQ(files::LoadPicture(path, kBackground).error,
              openCommandsName ? files::LoadError::kUnreadable : files::LoadError::kNoReader)
        << name;
    const draw::OwnedBitmap read(files::DecodePictureFile(path, kBackground, ReaderScope::kEveryReader));
    EXPECT_EQ(LargestDifference(read.get(), 4, 3, Opaque, kBackground), 0) << name;
  }
  // A bitmap name still means the bitmap reader, pixel for pixel.
  EXPECT_EQ(files::DecodePictureFile(folder.Write("png-named.bmp", png), kBackground, ReaderScope::kEveryReader),
            nullptr);
  EXPECT_EQ(files::LoadPicture(folder.Write("photo.png", png), kBackground).error, files::LoadError::kNoReader);
  EXPECT_TRUE(files::LoadPicture(folder / "photo.png", kBackground, ReaderScope::kEveryReader).ok());
}

// A field of a TIFF file's first directory set to a long value.
Bytes WithTiffField(Bytes tiff, std::uint16_t tag, std::uint32_t value) {
  const std::uint32_t ifd = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | static_cast<std::uint32_t>(tiff[7]) << 24;
  const int count = tiff[ifd] | tiff[ifd + 1] << 8;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = ifd + 2 + 12 * static_cast<std::size_t>(i);
    if ((tiff[at] | tiff[at + 1] << 8) != tag) continue;
    fixtures::Put16(tiff, at + 2, 4);  // LONG
    fixtures::Put32(tiff, at + 4, 1);
    fixtures::Put32(tiff, at + 8, value);
  }
  return tiff;
}

Bytes Cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// Damaged and hostile files give nothing, quietly (libtiff prints no
// warning), and a picture over the size limits is refused before its
// pixels are allocated: from its declared size, as too large.
TEST_F(MorePicturesTest, DamagedHostileAndOversizedFilesAreRefused) {
  const Bytes png = fixtures::MakePng(30, 30, Opaque);
  Bytes hugePng = png;
  fixtures::Put32(hugePng, 16, 0xA0860100);  // IHDR 100000 x 100000, big-endian
  fixtures::Put32(hugePng, 20, 0xA0860100);
  Bytes badCrc = png;
  badCrc[30] ^= 0xFF;  // inside IHDR: its check sum no longer matches
  const Bytes tiff = fixtures::MakeTiff(30, 30, Opaque);
  const Bytes lzw = fixtures::MakeTiff(30, 30, Opaque, TiffOptions{8, false, false, 5, 0, 30, false});
  Bytes wrongStrip = WithTiffField(tiff, 273, 0x7FFFFFF0);  // the first strip far past the end
  Bytes garbledLzw = lzw;
  for (std::size_t i = 8; i < 60 && i < garbledLzw.size(); ++i) garbledLzw[i] ^= 0x5A;
  Bytes lossless = fixtures::MakeWebp(30, 30, Opaque);
  Bytes hugeWebp = lossless;  // the VP8L header claims 16384 x 16384: 2^28 pixels
  hugeWebp[21] = 0xFF, hugeWebp[22] = 0xFF, hugeWebp[23] = 0xFF, hugeWebp[24] = 0x0F;
  constexpr files::LoadError kTooLarge = files::LoadError::kTooLarge;
  const struct {
    const char* name;
    Bytes file;
    files::LoadError error = files::LoadError::kUnreadable;
  } refusals[] = {
      {"huge.png", hugePng, kTooLarge},
      {"bad-crc.png", badCrc},
      {"cut.png", Cut(png, png.size() - 20)},
      {"signature-only.png", Cut(png, 8)},
      {"wide.tif", WithTiffField(tiff, 256, 70000), kTooLarge},
      {"too-many-pixels.tif", WithTiffField(WithTiffField(tiff, 256, 20000), 257, 20000), kTooLarge},
      {"wrong-strip.tif", wrongStrip},
      {"garbled-lzw.tif", garbledLzw},
      {"cut.tif", Cut(lzw, lzw.size() / 2)},
      {"header-only.tif", Cut(tiff, 8)},
      {"huge.webp", hugeWebp, kTooLarge},
      {"cut.webp", Cut(lossless, lossless.size() - 10)},
      {"riff-only.webp", Cut(lossless, 12)},
  };
  // Whatever libtiff says goes nowhere: standard error stays empty.
  ::testing::internal::CaptureStderr();
  for (const auto& r : refusals) {
    const std::string path = folder.Write(r.name, r.file);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const files::LoadResult result = files::LoadPicture(path, kBackground, ReaderScope::kEveryReader);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(result.error, r.error) << r.name;
    EXPECT_EQ(files::DecodePicture(files::ByteSpan(r.file.data(), r.file.size()), ReaderScope::kEveryReader), nullptr)
        << r.name;
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10) << r.name << ": peak memory grew by that many KiB";
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Content walked from the front (PNG, WebP) or found anywhere by offsets
// (TIFF strips) is refused past 1 GiB, as JPEG is. The padding is sparse.
TEST_F(MorePicturesTest, FilesPastTheWalkedSizeAreRefused) {
  constexpr off_t kGiB = off_t{1} << 30;
  const struct {
    const char* name;
    Bytes content;
  } cases[] = {
      {"padded.png", fixtures::MakePng(8, 8, Opaque)},
      {"padded.tif", fixtures::MakeTiff(8, 8, Opaque)},
      {"padded.webp", fixtures::MakeWebp(8, 8, Opaque)},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Write(c.name, c.content);
    ASSERT_EQ(truncate(path.c_str(), kGiB), 0);
    EXPECT_NE(draw::OwnedBitmap(files::DecodePictureFile(path, kBackground, ReaderScope::kEveryReader)), nullptr)
        << c.name;
    ASSERT_EQ(truncate(path.c_str(), kGiB + 1), 0);
    EXPECT_EQ(draw::OwnedBitmap(files::DecodePictureFile(path, kBackground, ReaderScope::kEveryReader)), nullptr)
        << c.name;
    unlink(path.c_str());
  }
}

// In the window: the two open commands keep their readers; the stereo pair
// command, drops and start-up arguments take the new ones.
class MorePicturesWindowTest : public testsupport::ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(800, 600);
    Paint();
  }
  fixtures::TempFolder folder;
};

TEST_F(MorePicturesWindowTest, OnlyTheOpenCommandsKeepToTheirOwnReaders) {
  const std::string png = folder.Write("left.png", fixtures::MakePng(12, 8, Translucent));
  const std::string tif = folder.Write("right.tif", fixtures::MakeTiff(12, 8, Opaque));
  const std::string webp = folder.Write("other.webp", fixtures::MakeWebp(12, 8, Opaque));

  for (const std::string& path : {png, tif, webp}) {
    services.QueueFileAnswer(true, path);
    dlg.OnCommand(res::IDC_OPEN_FIRST);
    EXPECT_EQ(dlg.m_firstLoaded, 0) << path;
  }
  EXPECT_EQ(services.FileRequests().back().filter, "Images (*.bmp, *.gif, *.jpeg, *.jpg)|*.bmp;*.gif;*.jpeg;*.jpg||");

  services.QueueFileAnswer(std::vector<std::string>{tif, png});
  dlg.OnCommand(res::IDC_OPEN_STEREO_PAIR);
  ASSERT_EQ(dlg.m_firstLoaded, 1);
  ASSERT_EQ(dlg.m_secondLoaded, 1);
  // Transparent parts show white, as the open commands draw them.
  EXPECT_EQ(LargestDifference(dlg.m_firstOriginal.m_hObject, 12, 8, Translucent, 0xFFFFFF), 0);
  EXPECT_EQ(LargestDifference(dlg.m_secondOriginal.m_hObject, 12, 8, Opaque, 0xFFFFFF), 0);

  app::HeadlessServices dropServices;
  app::CComposerDlg dropped{dropServices};
  EXPECT_TRUE(dropped.DropPaths({webp}, 2));
  EXPECT_EQ(dropped.m_secondLoaded, 1);
  EXPECT_TRUE(dropped.OpenPaths({webp, png}));  // as start-up arguments open
  EXPECT_EQ(dropped.m_firstLoaded, 1);
}

}  // namespace
