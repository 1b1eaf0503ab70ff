// The first picture's Exif in every file tavrin-cli writes, made for that
// file, and none with --strip-metadata.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using fixtures::FieldNumber;
using fixtures::FieldText;
using fixtures::FindField;

// Makes a grey ramp by copying one byte into all three channels: at (1,1) it is (7 + 3) & 0xFF =
// 10, so 0x0A0A0A.
std::uint32_t Grey(int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) * 0x010101u; }

TEST(CliMetadataTest, EveryWriterKeepsTheFirstPicturesExifUnlessStripped) {
  fixtures::TempFolder data;
  fixtures::JpegOptions camera;
  camera.exifBlock = fixtures::MakeCameraExif(true);
  const std::string first = data.Write("first.jpg", fixtures::MakeJpeg(40, 30, Grey, camera));
  const std::string second = data.Write("second.jpg", fixtures::MakeJpeg(30, 40, Grey));
  struct Case {
    std::vector<std::string> options;
    const char* output;
    std::uint32_t width, height;  // of the picture the Exif sits in
  };
  // 24 is the turned width of 30 less the shift of 6, and 60 is twice that width of 30.
  const Case cases[] = {
      {{}, "3d.jpg", 30, 40},  // the first picture turned as its Exif says
      {{}, "3d.png", 30, 40},
      {{}, "3d.tif", 30, 40},
      {{"--crop-common", "--shift", "6,0"}, "cut.jpg", 24, 40},
      {{}, "pair.mpo", 30, 40},  // the first view
      {{}, "pair.jps", 60, 40},
      {{"--export", "sbs-half"}, "sbs.png", 30, 40},
  };
  // Each case is run twice and writes the same path both times, so a stripped run must leave no
  // Exif in a file that had it in the run before.
  for (const bool strip : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.output) + (strip ? " stripped" : ""));
      std::vector<std::string> args = c.options;
      if (strip) args.push_back("--strip-metadata");
      const std::string out = data / c.output;
      // Options come first, then the two pictures, and the output path last.
      args.insert(args.end(), {first, second, out});
      const clitest::CliRun run = clitest::RunCli(args);
      ASSERT_EQ(run.status, 0) << run.err;
      const fixtures::Bytes written = fixtures::ReadAll(out);
      const std::optional<files::ExifDirectories> exif = fixtures::WrittenExif(written);
      if (strip) {
        EXPECT_FALSE(exif.has_value());
        continue;
      }
      ASSERT_TRUE(exif.has_value());
      EXPECT_EQ(FieldText(FindField(exif->primary, 0x010F)), "Cam");
      // 0x0112 is the Exif orientation: it must read 1, since the written pixels are already
      // turned.
      EXPECT_EQ(FieldNumber(FindField(exif->primary, 0x0112)), 1u);
      EXPECT_EQ(FieldText(FindField(exif->exif, 0x9003)), "2024:05:06 07:08:09");
      EXPECT_EQ(FieldText(FindField(exif->gps, 0x0001)), "N");
      EXPECT_EQ(FieldNumber(FindField(exif->gps, 0x0002), 2), 40u);
      // 0xA002 and 0xA003 give the pixel size of the picture the Exif is written into, not the
      // first picture's 40 x 30.
      EXPECT_EQ(FieldNumber(FindField(exif->exif, 0xA002)), c.width);
      EXPECT_EQ(FieldNumber(FindField(exif->exif, 0xA003)), c.height);
    }
  }
}

}  // namespace
