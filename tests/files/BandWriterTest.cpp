#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "draw/Bitmap.h"
#include "files/ExifRewrite.h"
#include "files/PictureBandWriter.h"
#include "files/PictureEncoders.h"
#include "support/ExifFixtures.h"
#include "support/TempFolder.h"

namespace {

using fixtures::Bytes;

// Noise over a gradient: long runs and short ones, so that the PNG
// segments and the TIFF strips hold different bytes.
draw::OwnedBitmap Picture(int width, int height) {
  draw::OwnedBitmap b(draw::CreateBitmap(width, height));
  std::uint32_t* p = b->MutablePixels();
  std::uint32_t state = 99;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      const std::uint32_t noise = (state >> 16) & 0x0F0F0F;
      p[static_cast<std::size_t>(y) * width + x] = ((x * 2) << 16 | y << 8 | (x + y)) + noise;
    }
  }
  return b;
}

Bytes WrittenWith(const std::string& path, const std::function<files::EncodeStatus(int fd)>& write) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd), files::EncodeStatus::kOk) << path;
  close(fd);
  return fixtures::ReadAll(path);
}

// Every encoder's band writer makes the very file its whole-picture writer
// makes, however the rows are cut: one at a time, in bands of 7 that cut
// through the PNG segments and TIFF strips, and all at once; the Exif too.
TEST(PictureBandWriter, BandsOfAnySizeWriteTheWholePicturesFile) {
  fixtures::TempFolder folder;
  // Over two PNG segments of rows, the last one short.
  const draw::OwnedBitmap picture = Picture(37, 531);
  const Bytes camera = fixtures::MakeCameraExif(false);
  const files::PictureMetadata metadata{files::ReadExifDirectories({camera.data(), camera.size()}).value()};
  for (const files::PictureEncoder& encoder : files::PictureEncoders()) {
    const Bytes whole = WrittenWith(folder / "whole", [&](int fd) { return encoder.write(*picture, metadata, fd); });
    ASSERT_FALSE(whole.empty());
    for (const int bandRows : {1, 7, picture->Height()}) {
      SCOPED_TRACE(std::string(encoder.identifier) + ", bands of " + std::to_string(bandRows));
      const Bytes banded = WrittenWith(folder / "banded", [&](int fd) {
        const std::unique_ptr<files::PictureBandWriter> writer = encoder.bands();
        files::EncodeStatus status = writer->Begin({picture->Width(), picture->Height()}, metadata, fd);
        for (int top = 0; top < picture->Height() && status == files::EncodeStatus::kOk; top += bandRows) {
          status = writer->WriteRows(picture->Row(top), static_cast<std::size_t>(picture->Width()),
                                     std::min(bandRows, picture->Height() - top));
        }
        return status == files::EncodeStatus::kOk ? writer->Finish() : status;
      });
      EXPECT_TRUE(banded == whole);
    }
  }
}

// A writer given more rows than the picture has, or finished short of its
// rows, refuses rather than write a damaged file.
TEST(PictureBandWriter, RowsBeyondOrShortOfThePictureAreRefused) {
  fixtures::TempFolder folder;
  const draw::OwnedBitmap picture = Picture(9, 20);
  for (const files::PictureEncoder& encoder : files::PictureEncoders()) {
    SCOPED_TRACE(encoder.identifier);
    const int fd = open((folder / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    {
      const std::unique_ptr<files::PictureBandWriter> writer = encoder.bands();
      ASSERT_EQ(writer->Begin({9, 10}, {}, fd), files::EncodeStatus::kOk);
      EXPECT_NE(writer->WriteRows(picture->Pixels(), 9, 11), files::EncodeStatus::kOk);
    }
    {
      const std::unique_ptr<files::PictureBandWriter> writer = encoder.bands();
      ASSERT_EQ(writer->Begin({9, 10}, {}, fd), files::EncodeStatus::kOk);
      ASSERT_EQ(writer->WriteRows(picture->Pixels(), 9, 4), files::EncodeStatus::kOk);
      EXPECT_NE(writer->Finish(), files::EncodeStatus::kOk);
    }
    close(fd);
  }
}

}  // namespace
