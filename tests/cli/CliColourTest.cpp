// A pair whose pictures carry a Display P3 profile gives the 3D picture of
// the same pair in sRGB: the profile is applied before anything is mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "CliProcess.h"
#include "files/PngDecoder.h"
#include "support/ColourFixtures.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

constexpr int kWidth = 48, kHeight = 32;

// Saturated colours, which P3 numbers move most, and ramps between them.
std::uint32_t Left(int x, int y) {
  static const std::uint32_t saturated[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  return 0xFF000000u | (y < kHeight / 2 ? saturated[x / 8 % 6] : testsupport::PatternWord(x, y));
}
std::uint32_t Right(int x, int y) { return Left((x + 3) % kWidth, y); }

// The largest and the mean difference of a channel between two written
// PNG pictures.
struct Difference {
  int largest = 0;
  double mean = 0;
};
Difference Compare(const std::string& a, const std::string& b) {
  const fixtures::Bytes fa = fixtures::ReadAll(a), fb = fixtures::ReadAll(b);
  const files::DecodedPicturePtr pa = files::DecodePng(files::ByteSpan(fa.data(), fa.size()));
  const files::DecodedPicturePtr pb = files::DecodePng(files::ByteSpan(fb.data(), fb.size()));
  Difference d;
  if (pa == nullptr || pb == nullptr || pa->PixelCount() != pb->PixelCount()) return {255, 255};
  for (std::size_t i = 0; i < pa->PixelCount() * 4; ++i) {
    const int diff = std::abs(int{pa->Pixels()[i]} - int{pb->Pixels()[i]});
    d.largest = std::max(d.largest, diff);
    d.mean += diff;
  }
  d.mean /= static_cast<double>(pa->PixelCount() * 3);
  return d;
}

TEST(CliColour, AP3PairGivesTheThreeDPictureOfTheSamePairInSrgb) {
  const fixtures::TempFolder data;
  const fixtures::Bytes p3 = fixtures::DisplayP3Profile();
  const fixtures::Bytes icc = fixtures::PngIccChunk(p3);
  const auto tagged = [&](const fixtures::PixelFn& colours) {
    return fixtures::WithPngChunk(fixtures::MakePng(kWidth, kHeight, fixtures::InProfile(colours, p3, kWidth, kHeight)),
                                  "iCCP", icc);
  };
  const std::string srgbLeft = data.Write("l.png", fixtures::MakePng(kWidth, kHeight, Left));
  const std::string srgbRight = data.Write("r.png", fixtures::MakePng(kWidth, kHeight, Right));
  const std::string p3Left = data.Write("p3l.png", tagged(Left));
  const std::string p3Right = data.Write("p3r.png", tagged(Right));
  const std::string fromSrgb = data / "srgb3d.png", fromP3 = data / "p33d.png";
  for (const auto& [left, right, out] : {std::tuple{srgbLeft, srgbRight, fromSrgb}, {p3Left, p3Right, fromP3}}) {
    const clitest::CliRun run = clitest::RunCli({left, right, out});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // The P3 numbers alone are far from sRGB's; converted, the 3D pictures
  // differ by the numbers' rounding to 8 bits.
  const fixtures::PixelFn p3Numbers = fixtures::InProfile(Left, p3, kWidth, kHeight);
  EXPECT_GT(std::abs(int(p3Numbers(0, 0) >> 16 & 0xFF) - int(Left(0, 0) >> 16 & 0xFF)) +
                std::abs(int(p3Numbers(0, 0) >> 8 & 0xFF) - int(Left(0, 0) >> 8 & 0xFF)),
            40);
  const Difference d = Compare(fromSrgb, fromP3);
  EXPECT_LE(d.largest, 4);
  EXPECT_LE(d.mean, 0.6);
}

}  // namespace
