#include <gtest/gtest.h>

#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "files/FileBytes.h"
#include "files/JpegDecoder.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"

namespace {

using fixtures::Bytes;

std::uint32_t Colour(int x, int y) { return static_cast<std::uint32_t>(x * 0x300000 + y * 0x2000 + 0x77); }

class PictureFileTest : public ::testing::Test {
 protected:
  fixtures::TempFolder folder;
  std::size_t liveBefore = draw::LiveBitmapCount();
  void TearDown() override { EXPECT_EQ(draw::LiveBitmapCount(), liveBefore); }
};

TEST_F(PictureFileTest, BitmapFilesComePixelForPixelWhateverTheBackground) {
  const std::string path = folder.Write("Picture.BMP", fixtures::MakeBmp24(4, 3, Colour));
  draw::HBITMAP b = files::DecodePictureFile(path, 0x00FF00);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b->Row(y)[x], Colour(x, y));
  draw::DeleteBitmap(b);
}

TEST_F(PictureFileTest, TheNameChoosesTheReaderAndTheContentTheDecoder) {
  fixtures::GifFrame frame;
  frame.width = 2;
  frame.height = 1;
  frame.index = [](int x, int) { return x; };
  frame.transparentIndex = 1;
  const Bytes gif = fixtures::MakeGif(2, 1, {0x0000FF, 0xFF0000}, {frame});
  const Bytes bmp = fixtures::MakeBmp24(2, 2, Colour);
  ASSERT_EQ(mkdir((folder / "SCANS.BMP").c_str(), 0755), 0);

  const struct {
    const char* name;
    Bytes content;
    bool loads;
  } cases[] = {
      {"photo.gif", gif, true},
      {"photo.jpg", gif, true},         // GIF content under a JPEG name
      {"photo.jpeg", bmp, true},        // bitmap content under a JPEG name
      {"logo.ico", gif, true},
      {"SCANS.BMP/photo.gif", gif, false},  // taken for a bitmap file, which it is not
      {"photo.png", gif, false},        // no kind the program reads
      {"photo.bmp", gif, false},
  };
  for (const auto& c : cases) {
    draw::HBITMAP b = files::DecodePictureFile(folder.Write(c.name, c.content), 0xFFFFFF);
    EXPECT_EQ(b != nullptr, c.loads) << c.name;
    if (b != nullptr && c.content == gif) {
      EXPECT_EQ(b->Row(0)[0], 0x0000FFu) << c.name;
      EXPECT_EQ(b->Row(0)[1], 0xFFFFFFu) << c.name << ": transparent over the background";
    }
    draw::DeleteBitmap(b);
  }
}

TEST_F(PictureFileTest, OnlyTheChosenRegularFileIsRead) {
  const Bytes jpeg = fixtures::MakeJpeg(8, 8, Colour);
  folder.Write("empty.jpg", {});
  ASSERT_EQ(mkdir((folder / "folder.jpg").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((folder / "pipe.gif").c_str(), 0644), 0);  // opening it for reading would block
  ASSERT_EQ(symlink("/dev/zero", (folder / "zero.jpg").c_str()), 0);
  // A reader that retried a missing name with extensions appended would
  // find these.
  folder.Write("missing.jpg.jpg", jpeg);
  folder.Write("missing.jpg.gif", jpeg);
  folder.Write("missing.bmp.bmp", fixtures::MakeBmp24(2, 2, Colour));

  for (const char* name : {"empty.jpg", "folder.jpg", "pipe.gif", "zero.jpg", "missing.jpg", "missing.bmp"}) {
    EXPECT_EQ(files::DecodePictureFile(folder / name, 0xFFFFFF), nullptr) << name;
  }
  EXPECT_EQ(files::DecodePictureFile("", 0xFFFFFF), nullptr);
  EXPECT_EQ(files::DecodePictureFile("/", 0xFFFFFF), nullptr);
}

// Files are mapped, not read whole: a small picture padded far past its
// content costs the pages its decoder touches. Only content that is walked
// from the front (JPEG, GIF) is refused past 1 GiB. The padding is sparse,
// so the test costs no disk.
TEST_F(PictureFileTest, PaddedFilesCostOnlyWhatTheirContentNeeds) {
  constexpr off_t kGiB = off_t{1} << 30;
  const struct {
    const char* name;
    Bytes content;
    off_t paddedTo;
    bool loads;
  } cases[] = {
      {"padded.bmp", fixtures::MakeBmp24(64, 48, Colour), 2 * kGiB, true},
      {"padded.ico", fixtures::MakeBmp24(64, 48, Colour), 2 * kGiB, true},  // bitmap content, found by offsets
      {"padded.jpg", fixtures::MakeJpeg(64, 48, Colour), kGiB, true},
      {"overlong.jpg", fixtures::MakeJpeg(64, 48, Colour), kGiB + 1, false},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Write(c.name, c.content);
    ASSERT_EQ(truncate(path.c_str(), c.paddedTo), 0) << c.name;
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    draw::HBITMAP b = files::DecodePictureFile(path, 0xFFFFFF);
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(b != nullptr, c.loads) << c.name;
    if (b != nullptr) {
      EXPECT_EQ(b->Width(), 64) << c.name;
      EXPECT_EQ(b->Height(), 48) << c.name;
    }
    draw::DeleteBitmap(b);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10) << c.name << ": peak memory grew by that many KiB";
    unlink(path.c_str());
  }
}

// A file another program cuts short while it is mapped ends nothing: the
// pages past its new end read as zeros and the mapping says it was cut, so
// that the load fails for that file alone (a mapped reader would die of
// SIGBUS, a batch with it).
TEST_F(PictureFileTest, FileCutShortWhileMappedIsAReadErrorNotACrash) {
  const Bytes jpeg = fixtures::MakeJpeg(64, 48, Colour);
  Bytes padded = jpeg;
  padded.resize(3 * 4096 + 100, 0x5A);
  const std::string path = folder.Write("cut.jpg", padded);
  files::FileBytes bytes;
  ASSERT_TRUE(bytes.Map(path));
  EXPECT_FALSE(bytes.CutShort());
  ASSERT_EQ(truncate(path.c_str(), 4096), 0);
  const files::ByteSpan span = bytes.Span();
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < span.size(); ++i) sum += span.data()[i];
  EXPECT_TRUE(bytes.CutShort());
  EXPECT_EQ(std::memcmp(span.data(), padded.data(), 4096), 0);
  EXPECT_EQ(span.data()[span.size() - 1], 0);
  EXPECT_GT(sum, 0u);
}

// A photograph-like mix: smooth ramps, hard edges and noise, so that every
// colour conversion and chroma upsampling path meets extremes.
std::uint32_t Busy(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
  h ^= h >> 13;
  const std::uint32_t r = (x * 255 / 37 + (h & 0x1F)) & 0xFF;
  const std::uint32_t g = ((x / 5 + y / 3) % 2 ? 250 : 6) ^ (h >> 8 & 0x07);
  const std::uint32_t b = (y * 7 + (h >> 16 & 0x3F)) & 0xFF;
  return r << 16 | g << 8 | b;
}

// JPEG files are decoded straight into the bitmap; they must come out as
// the general way (decoder, then drawn over the background) gives them,
// every byte of every pixel, the fourth included.
TEST_F(PictureFileTest, JpegDecodedStraightIntoTheBitmapEqualsTheGeneralWay) {
  using Options = fixtures::JpegOptions;
  Options subsampled;
  subsampled.fullChroma = false;
  Options progressive420 = subsampled;
  progressive420.progressive = true;
  Options grey;
  grey.grayscale = true;
  Options progressiveGrey = grey;
  progressiveGrey.progressive = true;
  Options inks;
  inks.cmyk = true;
  const struct {
    const char* name;
    int width, height;
    Options options;
  } cases[] = {
      {"1x1", 1, 1, {}},
      {"odd 4:4:4", 37, 23, {}},
      {"odd 4:2:0", 37, 23, subsampled},
      {"wide 4:2:0", 1001, 3, subsampled},
      {"tall odd 4:2:0", 5, 131, subsampled},
      {"larger 4:2:0", 517, 389, subsampled},
      {"progressive 4:2:0", 211, 97, progressive420},
      {"progressive 4:4:4", 63, 65, {90, true, false, 0, true}},
      {"grey", 41, 19, grey},
      {"progressive grey", 130, 33, progressiveGrey},
      {"mirrored 4:2:0", 37, 23, {92, false, false, 2, false}},
      {"half turn", 37, 23, {92, false, false, 3, true}},
      {"quarter turn 4:2:0", 37, 23, {92, false, false, 6, false}},
      {"transversed grey", 29, 11, {92, false, true, 7, true}},
      {"cmyk", 19, 13, inks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = fixtures::MakeJpeg(c.width, c.height, Busy, c.options);
    const files::DecodedPicturePtr picture = files::DecodePicture(files::ByteSpan(jpeg.data(), jpeg.size()));
    ASSERT_NE(picture, nullptr);
    for (const draw::COLORREF background : {draw::COLORREF{0xFFFFFF}, draw::kNoColor}) {
      draw::HBITMAP general = files::RasterizePicture(picture.get(), background);
      draw::HBITMAP straight = files::DecodePictureFile(folder.Write("photo.jpg", jpeg), background);
      ASSERT_NE(general, nullptr);
      ASSERT_NE(straight, nullptr);
      ASSERT_EQ(straight->Width(), general->Width());
      ASSERT_EQ(straight->Height(), general->Height());
      EXPECT_EQ(std::memcmp(straight->Pixels(), general->Pixels(), general->PixelCount() * 4), 0);
      draw::DeleteBitmap(general);
      draw::DeleteBitmap(straight);
    }
    const files::JpegBitmap direct = files::DecodeJpegBitmap(files::ByteSpan(jpeg.data(), jpeg.size()));
    EXPECT_EQ(direct.taken, !c.options.cmyk) << "inks go the general way";
    draw::DeleteBitmap(direct.bitmap);
  }
}

// Damaged files are refused on the straight way as on the general one.
TEST_F(PictureFileTest, TruncatedJpegIsRefusedStraightIntoTheBitmap) {
  fixtures::JpegOptions progressive;
  progressive.progressive = true;
  progressive.fullChroma = false;
  const Bytes baseline = fixtures::MakeJpeg(64, 48, Busy);
  const Bytes layered = fixtures::MakeJpeg(64, 48, Busy, progressive);
  const Bytes cases[] = {
      Bytes(baseline.begin(), baseline.begin() + static_cast<long>(baseline.size() / 2)),
      Bytes(layered.begin(), layered.begin() + static_cast<long>(layered.size() * 3 / 4)),
      Bytes(baseline.begin(), baseline.begin() + 40),  // inside the headers
  };
  for (const Bytes& bad : cases) {
    EXPECT_EQ(files::DecodePicture(files::ByteSpan(bad.data(), bad.size())), nullptr);
    const files::JpegBitmap direct = files::DecodeJpegBitmap(files::ByteSpan(bad.data(), bad.size()));
    EXPECT_TRUE(direct.taken);
    EXPECT_EQ(direct.bitmap, nullptr);
    EXPECT_EQ(files::DecodePictureFile(folder.Write("bad.jpg", bad), 0xFFFFFF), nullptr);
  }
}

}  // namespace
