// tavrin-thumbnailer as file managers run it: -s SIZE INPUT OUTPUT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliProcess.h"
#include "files/LoadPicture.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

namespace {

using fixtures::Bytes;

// Starts the thumbnailer binary with its size flag and two paths. The returned CliRun carries the
// exit status and the error output.
clitest::CliRun Thumbnail(int size, const std::string& input, const std::string& output) {
  return clitest::RunProgram(TAVRIN_THUMBNAILER_PATH, {"-s", std::to_string(size), input, output});
}

// A white left view and a black right one: the colour 3D picture is red
// (the first picture's red, the second's green and blue).
TEST(ThumbnailerTest, TheColour3DPictureWithinTheAskedSize) {
  fixtures::TempFolder data;
  const Bytes white = fixtures::MakeJpeg(320, 200, [](int, int) { return 0xFFFFFFu; });
  const Bytes black = fixtures::MakeJpeg(320, 200, [](int, int) { return 0u; });
  const std::string mpo =
      data.Write("pair.mpo", fixtures::MakeMpo({{white, fixtures::kMpBaselinePrimary}, {black, fixtures::kMpDisparity}}));
  // Side by side, right view first: the JPS holds black then white.
  const Bytes jpsPicture = fixtures::MakeJpeg(640, 200, [](int x, int) { return x < 320 ? 0u : 0xFFFFFFu; });
  const std::string jps = data.Write("pair.jps", jpsPicture);
  // One input file, the size asked for, and the width and height the PNG must have.
  struct Case {
    std::string input;
    int size;
    int width, height;
  };
  // Worked sizes for a 320x200 view: 128 gives a scale of 0.4 and 128x80, and 37 gives 37x23 since
  // 200*37/320 is 23.125. At 1024 the output stays 320x200. The JPS is 640x200 side by side, so
  // each of its views is 320x200 and also gives 128x80.
  const Case cases[] = {
      {mpo, 128, 128, 80}, {mpo, 256, 256, 160}, {mpo, 37, 37, 23}, {mpo, 1024, 320, 200},  // never enlarged
      {jps, 128, 128, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " at " + std::to_string(c.size));
    // Every case writes to the same output path; each run's PNG is read back before the next run.
    const std::string out = data / "thumb.png";
    const clitest::CliRun run = Thumbnail(c.size, c.input, out);
    ASSERT_EQ(run.status, 0) << run.err;
    const files::LoadResult png = files::LoadPicture(out, 0, files::ReaderScope::kEveryReader);
    ASSERT_TRUE(png.ok());
    const draw::Bitmap& picture = *png.picture;
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
    // Red in the top byte should be near 255, and green and blue in the low 16 bits near 0. The
    // tolerance of 3 leaves room for JPEG and scaling error.
    const std::uint32_t middle = picture.Row(picture.Height() / 2)[picture.Width() / 2] & 0xFFFFFFu;
    EXPECT_NEAR(static_cast<int>(middle >> 16), 255, 3);
    EXPECT_NEAR(static_cast<int>(middle & 0xFFFF), 0, 3);
  }
}

// A truncated MPO and 500 bytes of noise both end with status 1 and leave no output file behind.
TEST(ThumbnailerTest, ADamagedFileGivesNoThumbnail) {
  fixtures::TempFolder data;
  const Bytes view = fixtures::MakeJpeg(64, 48, [](int x, int) { return static_cast<std::uint32_t>(x * 3); });
  Bytes cut = fixtures::MakeMpo({{view, fixtures::kMpBaselinePrimary}, {view, fixtures::kMpDisparity}});
  // Cuts half a view's length off the end, which damages the second view.
  cut.resize(cut.size() - view.size() / 2);  // the second view truncated
  const Bytes noise(500, 0x5A);
  for (const auto& [name, bytes] : {std::pair{"cut.mpo", cut}, std::pair{"noise.jps", noise}}) {
    SCOPED_TRACE(name);
    const std::string out = data / "thumb.png";
    const clitest::CliRun run = Thumbnail(128, data.Write(name, bytes), out);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // A size of 0 is refused with status 2, apart from the status 1 given for damaged input. cut.mpo
  // is still there from the loop above.
  EXPECT_EQ(Thumbnail(0, data / "cut.mpo", data / "thumb.png").status, 2);
}

}  // namespace
