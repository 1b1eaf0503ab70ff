#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/LoadPicture.h"
#include "files/PictureRows.h"
#include "support/ColourFixtures.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using fixtures::Bytes;

std::uint32_t Scene(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 | static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
         static_cast<std::uint32_t>((x ^ y) & 0xFF);
}
std::uint32_t FewColours(int x, int y) {
  return static_cast<std::uint32_t>((x / 8 + y / 8) % 8) * 0x203040u | static_cast<std::uint32_t>(x % 4 * 60 + 75) << 24;
}
std::uint32_t SeeThrough(int x, int y) { return (Scene(x, y) & 0x00FFFFFF) | static_cast<std::uint32_t>(x * 9 & 0xFF) << 24; }

// The fixtures' JPEG options with one changed.
template <class Change>
fixtures::JpegOptions Jpeg(Change change) {
  fixtures::JpegOptions options;
  change(options);
  return options;
}

// Rows read in bands of `band` rows, whole.
std::vector<std::uint32_t> ReadByRows(files::PictureRows& rows, int band) {
  const draw::Size size = rows.size();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
  for (int top = 0; top < size.height; top += band) {
    const int count = std::min(band, size.height - top);
    if (!rows.Read(pixels.data() + static_cast<std::size_t>(top) * size.width, static_cast<std::size_t>(size.width),
                   count)) {
      return {};
    }
  }
  return pixels;
}

// Whatever reads a file by rows, its rows are LoadPicture's picture: JPEG,
// PNG and TIFF files decoded as they are read (colour, grey, subsampled,
// progressive, a palette, 16 bits, transparency over white, a profile,
// strips and tiles, a picture wide enough to be read in several bands of
// strips), and the files decoded whole (an Exif turn, inks, an interlaced
// PNG file, a TIFF file with a profile, a bitmap file).
TEST(PictureRows, RowsAreThePicturesRows) {
  fixtures::TempFolder folder;
  const int w = 45, h = 37;
  const Bytes p3 = fixtures::DisplayP3Profile();
  const struct {
    const char* name;
    Bytes bytes;
    bool streamed;  // decoded as the rows are read
  } cases[] = {
      {"plain.jpg", fixtures::MakeJpeg(w, h, Scene), true},
      {"subsampled.jpg", fixtures::MakeJpeg(w, h, Scene, Jpeg([](auto& o) { o.fullChroma = false; })), true},
      {"progressive.jpeg", fixtures::MakeJpeg(w, h, Scene, Jpeg([](auto& o) { o.progressive = true; })), true},
      {"grey.jpg", fixtures::MakeJpeg(w, h, Scene, Jpeg([](auto& o) { o.grayscale = true; })), true},
      {"p3.jpg", fixtures::WithJpegProfile(fixtures::MakeJpeg(w, h, fixtures::InProfile(Scene, p3, w, h)), p3), true},
      {"turned.jpg", fixtures::MakeJpeg(w, h, Scene, Jpeg([](auto& o) { o.exifOrientation = 6; })), false},
      {"inks.jpg", fixtures::MakeJpeg(w, h, Scene, Jpeg([](auto& o) { o.cmyk = true; })), false},
      {"png-content.jpg", fixtures::MakePng(w, h, SeeThrough), true},
      {"see-through.png", fixtures::MakePng(w, h, SeeThrough), true},
      {"palette.png", fixtures::MakePng(w, h, FewColours, fixtures::PngLayout::kPalette), true},
      {"grey16.png", fixtures::MakePng(w, h, Scene, fixtures::PngLayout::kGrey16), true},
      {"p3.png", fixtures::WithPngChunk(fixtures::MakePng(w, h, fixtures::InProfile(SeeThrough, p3, w, h)), "iCCP",
                                        fixtures::PngIccChunk(p3)),
       true},
      {"interlaced.png", fixtures::MakePng(w, h, SeeThrough, fixtures::PngLayout{}, true), false},
      {"see-through.tif", fixtures::MakeTiff(w, h, SeeThrough, {.alpha = true, .compression = 5}), true},
      {"tiles.tif", fixtures::MakeTiff(w, h, Scene, {.tileSide = 16}), true},
      {"wide.tif", fixtures::MakeTiff(2100, 300, Scene), true},
      {"p3.tif", fixtures::MakeTiff(w, h, fixtures::InProfile(Scene, p3, w, h), {}, p3), false},
      {"scene.bmp", fixtures::MakeBmp24(w, h, Scene), false},
  };
  for (const auto& c : cases) {
    const files::ByteSpan bytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(files::OpenJpegRows(bytes) != nullptr || files::OpenPngRows(bytes, 0xFFFFFF) != nullptr ||
                  files::OpenTiffRows(bytes, 0xFFFFFF) != nullptr,
              c.streamed)
        << c.name;
    const std::string path = folder.Write(c.name, c.bytes);
    const files::LoadResult whole = files::LoadPicture(path, 0xFFFFFF, files::ReaderScope::kEveryReader);
    ASSERT_TRUE(whole.ok()) << c.name;
    const std::vector<std::uint32_t> expected(whole.picture->Pixels(),
                                              whole.picture->Pixels() + whole.picture->PixelCount());
    for (const int band : {1, 7, 1000}) {
      SCOPED_TRACE(std::string(c.name) + ", bands of " + std::to_string(band));
      files::PictureRowsOpen open = files::OpenPictureRows(path);
      ASSERT_TRUE(open.ok());
      EXPECT_EQ(open.rows->size(), (draw::Size{whole.picture->Width(), whole.picture->Height()}));
      EXPECT_TRUE(ReadByRows(*open.rows, band) == expected);
      // Past the last row there is nothing.
      std::uint32_t spare[64];
      EXPECT_FALSE(open.rows->Read(spare, 64, 1));
    }
  }
}

// The refusals are LoadPicture's; a JPEG file cut short in its pixels opens
// (its header is whole) and fails at the rows that are missing.
TEST(PictureRows, RefusesAsTheLoadDoesAndFailsWhereTheFileEnds) {
  fixtures::TempFolder folder;
  const Bytes jpeg = fixtures::MakeJpeg(64, 64, Scene);
  const std::string large = folder.Write("large.jpg", jpeg);
  const files::PictureRowsOpen tooLarge = files::OpenPictureRows(large, 64 * 63);
  EXPECT_EQ(tooLarge.error, files::LoadError::kTooLarge);
  EXPECT_EQ(tooLarge.size.width, 64);
  EXPECT_EQ(files::OpenPictureRows(folder / "missing.jpg").error, files::LoadError::kCannotOpen);
  EXPECT_EQ(files::OpenPictureRows(folder.Write("junk.jpg", Bytes(100, 7))).error, files::LoadError::kUnreadable);
  // A name that asks for the bitmap reader gets it, whatever the content.
  EXPECT_EQ(files::OpenPictureRows(folder.Write("photo.bmp", jpeg)).error, files::LoadError::kUnreadable);

  const std::string cut = folder.Write("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));
  files::PictureRowsOpen open = files::OpenPictureRows(cut);
  ASSERT_TRUE(open.ok());
  EXPECT_TRUE(ReadByRows(*open.rows, 8).empty());
  EXPECT_FALSE(files::LoadPicture(cut, 0xFFFFFF, files::ReaderScope::kEveryReader).ok());
}

}  // namespace
