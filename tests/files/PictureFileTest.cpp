#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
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

}  // namespace
