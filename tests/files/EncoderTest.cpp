/*
 * Checks writing pictures end to end: the list of encoders and its order, the choice of an encoder
 * from a path's extension, and round trips through each format. Pictures are written with
 * WritePictureFile into a temporary folder. They are read back with this program's readers, or
 * directly with libtiff and libjpeg, and compared pixel by pixel. Lossless formats must match
 * exactly once the fourth byte is dropped. JPEG must keep full chroma resolution, and a GIF of
 * many colours must stay within a set distance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <jpeglib.h>
#include <tiffio.h>

#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"
#include "files/GifDecoder.h"
#include "files/JpegDecoder.h"
#include "files/PictureEncoders.h"
#include "files/PictureWriter.h"
#include "files/PngDecoder.h"

namespace {

using fixtures::Bytes;

files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

// The five encoders' identifiers must appear in exactly this order.
TEST(PictureEncoders, ListHoldsBmpJpegGifTiffPngInOrder) {
  const auto list = files::PictureEncoders();
  ASSERT_EQ(list.size(), 5u);
  const char* ids[] = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_STREQ(list[i].identifier, ids[i]);
  // The open and save filter's four extensions all have an encoder.
  for (const char* name : {"a.bmp", "a.gif", "a.jpeg", "a.jpg"}) EXPECT_NE(files::ChooseEncoder(name), nullptr) << name;
}

// The extension after the last dot of the last path component is matched whatever its case. A
// trailing space, a bare dot, no extension, or an unknown or shortened extension chooses nothing.
TEST(PictureEncoders, ChoiceByTheLastDotOfTheLastPathComponent) {
  const struct {
    const char* path;
    const char* encoder;  // nullptr: nothing is written
  } cases[] = {
      {"/home/a/out.jpg", "image/jpeg"},
      {"/home/a/OUT.JPG", "image/jpeg"},
      {"/home/a/out.Jpeg", "image/jpeg"},  // matches the pattern "*.JPEG" whatever the case
      {"/home/a/typed.jpg", "image/jpeg"},  // a name typed bare, with the dialog's ".jpg"
      {"/home/a/out.jpe", "image/jpeg"},
      {"/home/a/out.png", "image/png"},    // not in the dialog's filter, still written
      {"/home/a/out.bmp", "image/bmp"},
      {"/home/a/out.DIB", "image/bmp"},
      {"/home/a/out.gif", "image/gif"},
      {"/home/a/out.tif", "image/tiff"},
      {"/home/a/out.TIFF", "image/tiff"},
      {"/home/a/archive.tar.gif", "image/gif"},
      {"/home/a/.jpg", "image/jpeg"},
      {"/home/a/out.XYZ", nullptr},
      {"/home/a/out", nullptr},  // no extension, as a cancelled dialog reports
      {"", nullptr},
      {"/home/a/out.", nullptr},
      {"/home/pics.jpg/out", nullptr},  // a dot in a folder name is no extension
      {"/home/a/out.jpg ", nullptr},
      {"/home/a/out.jp", nullptr},
  };
  for (const auto& c : cases) {
    const files::PictureEncoder* e = files::ChooseEncoder(c.path);
    if (c.encoder == nullptr) {
      EXPECT_EQ(e, nullptr) << c.path;
    } else {
      ASSERT_NE(e, nullptr) << c.path;
      EXPECT_STREQ(e->identifier, c.encoder) << c.path;
    }
  }
  // ExtensionOf keeps the dot and the case and looks only past the last slash, so the dot in /a.b
  // does not count.
  EXPECT_EQ(files::ExtensionOf("/a.b/c.tar.Gz"), ".Gz");
  EXPECT_EQ(files::ExtensionOf("/a.b/c"), "");
}

// A picture with a different colour at every pixel and junk in the fourth
// byte, which an opaque encoder must drop.
draw::HBITMAP Noisy(int width, int height, unsigned colours = 0) {
  // Fills the picture from a linear congruential sequence seeded with 12345, so every run gives
  // the same pixels. With colours nonzero, each pixel is an index below colours times 0x010305.
  // For 200 colours the largest is 199 * 0x010305 = 13195491, which fits in 24 bits, so distinct
  // indices stay distinct. The top byte takes the state's low byte.
  draw::HBITMAP b = draw::CreateBitmap(width, height);
  std::uint32_t* p = b->MutablePixels();
  std::uint32_t state = 12345;
  for (int i = 0; i < width * height; ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t c = colours ? (state >> 8) % colours * 0x010305u : state >> 8;
    p[i] = (c & 0xFFFFFF) | ((state & 0xFF) << 24);
  }
  return b;
}

// Packs red, green and blue bytes into 0xRRGGBB, to compare with a bitmap word masked to its low
// 24 bits.
std::uint32_t Rgb(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]; }

// BMP, PNG and TIFF get the noisy picture, and GIF gets the 200-colour one. Each must read back
// with the same colours. The BMP reader's words must have a zero top byte, PNG's alpha must be
// 255, and the TIFF must have three samples per pixel.
TEST(PictureEncoders, LosslessFormatsRoundTripEveryPixel) {
  fixtures::TempFolder folder;
  draw::HBITMAP picture = Noisy(13, 7);
  draw::HBITMAP fewColours = Noisy(13, 7, 200);

  ASSERT_TRUE(files::WritePictureFile(picture, folder / "p.bmp").ok());
  draw::HBITMAP bmp = files::ReadBitmapFile(folder / "p.bmp");
  ASSERT_NE(bmp, nullptr);

  ASSERT_TRUE(files::WritePictureFile(picture, folder / "p.png").ok());
  const Bytes pngBytes = fixtures::ReadAll(folder / "p.png");
  const files::DecodedPicturePtr png = files::DecodePng(Span(pngBytes));
  ASSERT_NE(png, nullptr);

  ASSERT_TRUE(files::WritePictureFile(picture, folder / "p.tif").ok());
  TIFF* tiff = TIFFOpen((folder / "p.tif").c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  std::uint16_t samples = 0;
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  EXPECT_EQ(samples, 3);

  ASSERT_TRUE(files::WritePictureFile(fewColours, folder / "p.gif").ok());
  const Bytes gifBytes = fixtures::ReadAll(folder / "p.gif");
  const files::DecodedPicturePtr gif = files::DecodeGif(Span(gifBytes));
  ASSERT_NE(gif, nullptr);

  std::vector<std::uint8_t> row(13 * 3);
  for (int y = 0; y < 7; ++y) {
    // TIFFReadScanline returns 1 on success. The TIFF handle stays open through the loop and is
    // closed after it.
    ASSERT_EQ(TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0), 1);
    for (int x = 0; x < 13; ++x) {
      const std::uint32_t want = picture->Row(y)[x] & 0xFFFFFF;
      EXPECT_EQ(bmp->Row(y)[x], want);
      EXPECT_EQ(Rgb(png->Row(y) + 4 * x), want);
      EXPECT_EQ(png->Row(y)[4 * x + 3], 255);
      EXPECT_EQ(Rgb(row.data() + 3 * x), want);
      EXPECT_EQ(Rgb(gif->Row(y) + 4 * x), fewColours->Row(y)[x] & 0xFFFFFF);
    }
  }
  TIFFClose(tiff);
  // The decoded png and gif are held by DecodedPicturePtr, so only the HBITMAPs are deleted here.
  for (draw::HBITMAP b : {picture, fewColours, bmp}) draw::DeleteBitmap(b);
}

// PNG and TIFF are compressed in pieces of rows on several cores: a picture
// of several pieces, the last one short and more than one IDAT chunk of
// noise, reads back pixel for pixel with the codec libraries' own readers.
TEST(PictureEncoders, PngAndTiffOfManyPiecesReadBackEveryPixel) {
  fixtures::TempFolder folder;
  // A width of 701 and 600 rows make a picture large enough for several pieces of rows.
  constexpr int kWidth = 701;
  constexpr int kHeight = 600;
  draw::HBITMAP picture = Noisy(kWidth, kHeight);
  std::vector<std::uint8_t> row(kWidth * 3);

  ASSERT_TRUE(files::WritePictureFile(picture, folder / "big.png").ok());
  const Bytes pngBytes = fixtures::ReadAll(folder / "big.png");
  const files::DecodedPicturePtr png = files::DecodePng(Span(pngBytes));
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(png->Width(), kWidth);
  ASSERT_EQ(png->Height(), kHeight);

  ASSERT_TRUE(files::WritePictureFile(picture, folder / "big.tif").ok());
  TIFF* tiff = TIFFOpen((folder / "big.tif").c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  EXPECT_GT(TIFFNumberOfStrips(tiff), 1u);
  // Mismatches are counted rather than checked one by one. A wrong piece then gives one failure,
  // not one message for each of up to 701 * 600 * 2 comparisons.
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    ASSERT_EQ(TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0), 1) << y;
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t want = picture->Row(y)[x] & 0xFFFFFF;
      wrong += Rgb(png->Row(y) + 4 * x) != want;
      wrong += Rgb(row.data() + 3 * x) != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  TIFFClose(tiff);
  draw::DeleteBitmap(picture);
}

TEST(PictureEncoders, JpegKeepsFullColourResolutionAtQuality95) {
  fixtures::TempFolder folder;
  draw::HBITMAP picture = draw::CreateBitmap(32, 16);
  std::uint32_t* p = picture->MutablePixels();
  // Red and cyan halves: subsampled chroma would bleed across the edge.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) p[y * 32 + x] = x < 15 ? 0xFF0000u : 0x00FFFFu;
  ASSERT_TRUE(files::WritePictureFile(picture, folder / "p.jpg").ok());
  const Bytes bytes = fixtures::ReadAll(folder / "p.jpg");

  // Reads only the header with libjpeg itself. Sampling factors of 1 on all three components mean
  // no chroma subsampling.
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  ASSERT_EQ(cinfo.num_components, 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(cinfo.comp_info[c].h_samp_factor, 1);
    EXPECT_EQ(cinfo.comp_info[c].v_samp_factor, 1);
  }
  // The standard tables scaled for quality 95: 16 * 10 / 100, rounded.
  EXPECT_EQ(cinfo.quant_tbl_ptrs[0]->quantval[0], 2);
  jpeg_destroy_decompress(&cinfo);

  const files::DecodedPicturePtr back = files::DecodeJpeg(Span(bytes));
  ASSERT_NE(back, nullptr);
  // On row 8, columns 13 to 16 straddle the edge between x = 14 and x = 15. Red must stay red, and
  // cyan cyan, right up to it.
  for (int x : {13, 14, 15, 16}) {
    const std::uint8_t* q = back->Row(8) + 4 * x;
    if (x < 15) {
      EXPECT_GT(q[0], 230) << x;
      EXPECT_LT(q[1], 40) << x;
    } else {
      EXPECT_LT(q[0], 40) << x;
      EXPECT_GT(q[2], 230) << x;
    }
  }
  draw::DeleteBitmap(picture);
}

TEST(PictureEncoders, GifOfManyColoursStaysCloseToThePicture) {
  fixtures::TempFolder folder;
  draw::HBITMAP picture = draw::CreateBitmap(64, 64);
  std::uint32_t* p = picture->MutablePixels();
  // Red rises by 4 with x, green by 4 with y, and blue by 2 with x + y. That gives 64 * 64 = 4096
  // distinct colours, far more than a GIF palette's 256.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) p[y * 64 + x] = static_cast<std::uint32_t>(x * 4 << 16 | y * 4 << 8 | (x + y) * 2);
  ASSERT_TRUE(files::WritePictureFile(picture, folder / "many.gif").ok());
  const Bytes bytes = fixtures::ReadAll(folder / "many.gif");
  const files::DecodedPicturePtr back = files::DecodeGif(Span(bytes));
  ASSERT_NE(back, nullptr);
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) {
        const int want = static_cast<int>(p[y * 64 + x] >> (16 - 8 * c) & 0xFF);
        worst = std::max(worst, std::abs(want - back->Row(y)[4 * x + c]));
      }
  // The palette cannot hold every colour, so each channel may be off by at most 24.
  EXPECT_LE(worst, 24);
  draw::DeleteBitmap(picture);
}

}  // namespace
