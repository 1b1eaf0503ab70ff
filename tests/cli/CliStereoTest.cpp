// tavrin-cli with both pictures in one file: a stereo file, or a picture
// split as --split says. The result is the one the two views as two files
// give; every failure is reported as the others are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliProcess.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

namespace {

using clitest::RunCli;
using fixtures::Bytes;

// The red channel comes from x*9 and the green from y*13, each wrapped to one byte, and blue is
// fixed; for example, (2,1) gives 0x120D40.
std::uint32_t Gradient(int x, int y) {
  return static_cast<std::uint32_t>((x * 9 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | 0x40);
}
// Makes a checkerboard of 4×4 cells: (0,0) gives 0xE0A020 and (4,0) gives 0x2060C0.
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0x2060C0u : 0xE0A020u; }

// The size of one view, so split pictures are twice this across or down.
constexpr int kW = 24, kH = 16;

// Each test gets its own fresh temporary folder, so files written by one test never show in
// another.
class CliStereoTest : public ::testing::Test {
 protected:
  // The output of the run, or nothing when it failed.
  Bytes Output(std::vector<std::string> args, const std::string& name) {
    // The output name goes last, where tavrin-cli takes the output path.
    args.push_back(data_ / name);
    const clitest::CliRun run = RunCli(args);
    // Success means exit status 0 and a silent standard error.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return fixtures::ReadAll(data_ / name);
  }
  void ExpectFailure(const std::vector<std::string>& args, int status, const std::string& message) {
    const clitest::CliRun run = RunCli(args);
    EXPECT_EQ(run.status, status) << run.err;
    // rfind at position 0 is a prefix test, so a message given here may be only the start of the
    // printed line.
    EXPECT_EQ(run.err.rfind("tavrin-cli: " + message, 0), 0u) << run.err;
    // The only newline must be the last character, so the error is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }

  fixtures::TempFolder data_;
};

// The same two JPEG views are given as two files and as one MPO (primary plus disparity entry),
// with the same options; the output bytes must match.
TEST_F(CliStereoTest, StereoFileGivesWhatItsTwoViewsGive) {
  const Bytes left = fixtures::MakeJpeg(kW, kH, Gradient);
  const Bytes right = fixtures::MakeJpeg(kW, kH, Stripes);
  const std::string leftPath = data_.Write("l.jpg", left);
  const std::string rightPath = data_.Write("r.jpg", right);
  const std::string mpo = data_.Write(
      "pair.mpo", fixtures::MakeMpo({{left, fixtures::kMpBaselinePrimary}, {right, fixtures::kMpDisparity}}));
  const std::vector<std::string> options{"--shift", "3,-1", "--angle", "0.5"};

  std::vector<std::string> two = options;
  two.insert(two.end(), {leftPath, rightPath});
  const Bytes expected = Output(two, "two.bmp");
  // Non-empty output makes sure that a failed run followed by another failed run cannot pass as
  // two equal empty results.
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> one = options;
  one.push_back(mpo);
  EXPECT_EQ(Output(one, "one.bmp"), expected);
}

// Lossless pictures that hold both views, cut as --split says, give what
// the two views as files give.
TEST_F(CliStereoTest, SplitPictureGivesWhatItsTwoHalvesGive) {
  const std::string leftPath = data_.Write("l.bmp", fixtures::MakeBmp24(kW, kH, Gradient));
  const std::string rightPath = data_.Write("r.bmp", fixtures::MakeBmp24(kW, kH, Stripes));
  const Bytes expected = Output({leftPath, rightPath}, "two.bmp");
  // In sbs the left view is the left half, and sbs-cross swaps the halves; ou stacks the left view
  // on top. All three must give the plain pair's result.
  const struct {
    const char* split;
    int width, height;
    fixtures::PixelFn colour;
  } cases[] = {
      {"sbs", 2 * kW, kH, [](int x, int y) { return x < kW ? Gradient(x, y) : Stripes(x - kW, y); }},
      {"sbs-cross", 2 * kW, kH, [](int x, int y) { return x < kW ? Stripes(x, y) : Gradient(x - kW, y); }},
      {"ou", kW, 2 * kH, [](int x, int y) { return y < kH ? Gradient(x, y) : Stripes(x, y - kH); }},
  };
  for (const auto& c : cases) {
    // Names the split in any failure message from this loop.
    SCOPED_TRACE(c.split);
    const std::string both =
        data_.Write(std::string(c.split) + ".bmp", fixtures::MakeBmp24(c.width, c.height, c.colour));
    // Each case writes a separate output name, so an earlier case's file cannot stand in for a
    // missing one.
    EXPECT_EQ(Output({"--split", c.split, both}, std::string("out-") + c.split + ".bmp"), expected);
  }
}

TEST_F(CliStereoTest, FilesWithoutAPairFailAndWriteNothing) {
  const Bytes jpeg = fixtures::MakeJpeg(kW, kH, Gradient);
  const std::string plain = data_.Write("plain.jpg", jpeg);
  // The second entry's offset is set to 1<<30, far past the end of the file.
  const std::string hostile = data_.Write(
      "hostile.mpo", fixtures::MakeMpo({{jpeg, fixtures::kMpBaselinePrimary}, {jpeg, fixtures::kMpDisparity}},
                                       {true, [](std::vector<fixtures::MpoEntry>& e) { e[1].offset = 1u << 30; }}));
  // A width of 49 cannot be cut into two equal halves for sbs.
  const std::string odd = data_.Write("odd.bmp", fixtures::MakeBmp24(2 * kW + 1, kH, Gradient));
  const std::string out = data_ / "out.bmp";
  // Reading failures exit with status 1, while usage errors (the unknown split and the wrong count
  // of names) exit with status 2.
  ExpectFailure({plain, out}, 1, "cannot read the stereo file '" + plain + "': it is no stereo file");
  ExpectFailure({hostile, out}, 1, "cannot read the stereo file '" + hostile + "': it is damaged or refused");
  ExpectFailure({data_ / "missing.mpo", out}, 1,
                "cannot read the stereo file '" + data_ / "missing.mpo" + "': No such file");
  ExpectFailure({"--split", "sbs", odd, out}, 1, "cannot split the picture '" + odd + "': the side it is cut across");
  // Only the prefix up to ": " is checked; the reason text that follows is not compared.
  ExpectFailure({"--split", "ou", data_ / "none.png", out}, 1,
                "cannot read the picture '" + data_ / "none.png" + "': ");
  ExpectFailure({"--split", "lr", odd, out}, 2, "--split: 'lr' is not sbs, sbs-cross or ou");
  ExpectFailure({"--split", "sbs", plain, plain, out}, 2, "--split expected FILE OUTPUT, got 3 names");
  // Only the three inputs remain: no failed run left an output file behind.
  EXPECT_EQ(clitest::ListFolder(data_.path()), (std::vector<std::string>{"hostile.mpo", "odd.bmp", "plain.jpg"}));
}

}  // namespace

namespace {

// PNG, TIFF and WebP files give what the same pixels in bitmap files give,
// as a pair and split.
TEST_F(CliStereoTest, PngTiffAndWebpGiveWhatBitmapsGive) {
  // Sets alpha to 0xFF so that the PNG, TIFF and WebP pixels are fully opaque, like the alpha-less
  // 24-bit bitmaps.
  const auto opaque = [](fixtures::PixelFn colour) {
    return [colour](int x, int y) { return 0xFF000000u | colour(x, y); };
  };
  // The same layout as the sbs case above.
  const auto sideBySide = [](int x, int y) { return x < kW ? Gradient(x, y) : Stripes(x - kW, y); };
  const std::string leftBmp = data_.Write("l.bmp", fixtures::MakeBmp24(kW, kH, Gradient));
  const std::string rightBmp = data_.Write("r.bmp", fixtures::MakeBmp24(kW, kH, Stripes));
  const std::string bothBmp = data_.Write("both.bmp", fixtures::MakeBmp24(2 * kW, kH, sideBySide));
  const Bytes pair = Output({leftBmp, rightBmp}, "bmp-pair.bmp");
  const Bytes split = Output({"--split", "sbs", bothBmp}, "bmp-split.bmp");
  ASSERT_FALSE(pair.empty());
  ASSERT_FALSE(split.empty());

  const std::string leftPng = data_.Write("l.png", fixtures::MakePng(kW, kH, opaque(Gradient)));
  const std::string rightTif = data_.Write("r.tif", fixtures::MakeTiff(kW, kH, opaque(Stripes)));
  const std::string bothWebp = data_.Write("both.webp", fixtures::MakeWebp(2 * kW, kH, opaque(sideBySide)));
  // The pair mixes formats: a PNG on the left and a TIFF on the right.
  EXPECT_EQ(Output({leftPng, rightTif}, "new-pair.bmp"), pair);
  EXPECT_EQ(Output({"--split", "sbs", bothWebp}, "new-split.bmp"), split);
}

}  // namespace
