#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ImagingFixtures.h"
#include "imaging/PixelBitmap.h"
#include "imaging/RotateFilter.h"
#include "imaging/TurnRows.h"
#include "imaging/Warp.h"
#include "imaging/VectorPaths.h"

namespace {

using fixtures::Grey;
using fixtures::Px;
using imaging::CPixelBitmap;
using imaging::CRotateFilter;
using imaging::Pixel32;

using fixtures::Picture;
const Pixel32 kFace = Px(0xF0, 0xF0, 0xF0, 0);

double RadiansOf(double degrees) { return CRotateFilter(degrees, 0).m_radians; }

TEST(RotateAngle, IsBroughtIntoZeroTo360Degrees) {
  EXPECT_EQ(RadiansOf(0), 0.0);
  EXPECT_EQ(RadiansOf(360), 0.0);
  EXPECT_EQ(RadiansOf(720), 0.0);
  EXPECT_EQ(RadiansOf(-360), 0.0);
  EXPECT_FALSE(std::signbit(RadiansOf(-720)));
  EXPECT_EQ(RadiansOf(-0.5), RadiansOf(359.5));
  EXPECT_EQ(RadiansOf(720.5), RadiansOf(0.5));
  EXPECT_EQ(RadiansOf(-1000.25), RadiansOf(79.75));
  // (PI * a) * (the double nearest 1/180), the product with PI first.
  EXPECT_EQ(RadiansOf(0.5), (3.141592653589793 * 0.5) * 0.005555555555555556);
  EXPECT_EQ(RadiansOf(-0.1), (3.141592653589793 * (-0.1 + 360)) * 0.005555555555555556);
  EXPECT_EQ(CRotateFilter(3, 1).m_option, 1);
  EXPECT_EQ(CRotateFilter(3, 0).m_option, 0);
}

TEST(RotateAngle, RepeatedSubtractionIsMatchedForOrdinaryAngles) {
  for (double a : {1234.567, 359.99999999, 1e6 + 0.3, -1e6 - 0.3, -0.0000001, 3600.0, -12345.678}) {
    double b = a;
    while (b >= 360) b = b - 360;
    while (b < 0) b = b + 360;
    EXPECT_EQ(RadiansOf(a), (3.141592653589793 * b) * 0.005555555555555556) << a;
  }
}

TEST(RotateAngle, HugeOrUndefinedAnglesFinishAndStayInRange) {
  for (double a : {1e300, -1e300, 1e20}) {
    const double r = RadiansOf(a);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 2 * 3.141592653589793);
  }
  EXPECT_EQ(RadiansOf(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(RadiansOf(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(RadiansOf(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

struct SizeCase {
  double angle;
  int w, h, outW, outH;
};

TEST(RotateSize, IsTheEvenBoundingSizeOfTheTurnedPicture) {
  const SizeCase cases[] = {
      {0.5, 640, 480, 646, 486}, {3, 640, 480, 666, 514},  {-3, 640, 480, 666, 514},
      {90, 640, 480, 482, 642},  {180, 640, 480, 642, 482}, {45, 100, 100, 142, 142},
      {30, 200, 100, 224, 188},  {0.5, 5, 3, 6, 4},         {0, 640, 480, 640, 480},
      {360, 7, 3, 7, 3},         {10, 0, 50, 0, 50},        {10, 50, 0, 50, 0},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(CRotateFilter(c.angle, 0).GetOutputSize(c.w, c.h), (std::pair{c.outW, c.outH}))
        << c.angle << " deg, " << c.w << " x " << c.h;
  }
}

TEST(SampleWeighted, BlendsWithRightAndLowerNeighbours) {
  // Channel values by row: 10 40 70 / 20 50 80 / 30 60 90; fourth bytes 7.
  const int v[9] = {10, 40, 70, 20, 50, 80, 30, 60, 90};
  std::vector<Pixel32> src;
  for (int x : v) src.push_back(Px(x, x + 1, x + 2, 7));
  struct Case {
    double x, y;
    Pixel32 expected;
  };
  const Case cases[] = {
      {0.5, 0.0, Px(17, 18, 19, 0)},   // half way to the right neighbour, halved weights
      {1.25, 0.75, Px(47, 48, 49, 0)},
      {2.5, 2.5, Px(90, 91, 92, 0)},   // both neighbours clamp to the pixel itself
      {1.0, 1.0, Px(50, 51, 52, 0)},
      {-0.5, 1.7, Px(20, 21, 22, 7)},  // left of the picture: the whole pixel (0, 1)
      {1.7, -0.2, Px(40, 41, 42, 7)},  // above: the whole pixel (1, 0)
      {0.0, 0.0, Px(10, 11, 12, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CRotateFilter::SampleWeighted(src.data(), 3, 3, c.x, c.y), c.expected) << c.x << ", " << c.y;
  }
}

TEST(SampleWeighted, PositionsOutsideThePictureNeverReadBeyondIt) {
  const std::vector<Pixel32> src = {Grey(10), Grey(40), Grey(20), Grey(50)};
  EXPECT_EQ(CRotateFilter::SampleWeighted(src.data(), 2, 2, 5.0, 0.0), Grey(40, 0));
  EXPECT_EQ(CRotateFilter::SampleWeighted(src.data(), 2, 2, 0.0, 9.5), Grey(20, 0));
  EXPECT_EQ(CRotateFilter::SampleWeighted(src.data(), 2, 2, -1e30, 1e30), Grey(20, 0));
  EXPECT_EQ(CRotateFilter::SampleWeighted(src.data(), 2, 2, std::nan(""), 0.0), Grey(10, 0));
  EXPECT_EQ(CRotateFilter::SampleWeighted(nullptr, 2, 2, 0.5, 0.5), Pixel32{});
  EXPECT_EQ(CRotateFilter::SampleWeighted(src.data(), 0, 2, 0.5, 0.5), Pixel32{});
}

// Turns a random picture through the chain and compares with the plain
// definition, pixel for pixel.
void ExpectTurnMatchesDefinition(int w, int h, double angle, bool weighted, unsigned seed) {
  Picture p(fixtures::RandomBitmap(w, h, seed));
  const std::vector<Pixel32> src = fixtures::PixelsOf(p);
  const CRotateFilter filter(angle, weighted);
  const auto [dw, dh] = filter.GetOutputSize(w, h);
  ASSERT_TRUE(p.Rotate(angle, weighted));
  ASSERT_EQ(fixtures::SizeOf(p), (draw::Size{dw, dh}));
  const std::vector<Pixel32> expected = fixtures::ReferenceTurn(src, w, h, dw, dh, filter.m_radians, weighted);
  const std::vector<Pixel32> actual = fixtures::PixelsOf(p);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(actual[i], expected[i]) << angle << " deg " << (weighted ? "weighted" : "nearest") << ", " << w
                                      << " x " << h << ", pixel " << i % dw << ", " << i / dw;
  }
}

// Runs a check with each kind of loop the processor has: 512-bit and
// 256-bit vectors, and the portable one-pixel loop.
class EveryLoop : public testing::TestWithParam<imaging::VectorLoops> {
 protected:
  void SetUp() override {
    if (imaging::UsableVectorLoops() < GetParam()) GTEST_SKIP() << "the processor lacks these vectors";
    imaging::LimitVectorLoops(GetParam());
  }
  void TearDown() override { imaging::LimitVectorLoops(imaging::VectorLoops::Wide512); }
};

TEST_P(EveryLoop, TurnMatchesTheDefinitionPixelForPixel) {
  unsigned seed = 100;
  for (bool weighted : {false, true}) {
    for (double angle : {0.5, -0.5, 3.0, 45.0, 90.0, 137.25, 180.0, 271.0, 359.9}) {
      // Sources 2 or 3 pixels across or down have a window ending at offset
      // 0; turned by 90 or 180 degrees their running offsets meet -1 exactly.
      for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {5, 3}, {3, 17}, {17, 3}, {2, 12}, {12, 2}, {17, 9}, {64, 48}}) {
        ExpectTurnMatchesDefinition(w, h, angle, weighted, ++seed);
      }
    }
  }
}

TEST_P(EveryLoop, TurnWindowsMatchTheWholeTurn) {
  unsigned seed = 300;
  for (bool weighted : {false, true}) {
    for (double angle : {0.5, -3.0, 90.0, 137.25}) {
      for (auto [w, h] : {std::pair{2, 2}, {17, 9}, {64, 48}}) {
        Picture p(fixtures::RandomBitmap(w, h, ++seed));
        const CRotateFilter filter(angle, weighted);
        const auto [dw, dh] = filter.GetOutputSize(w, h);
        const imaging::WarpMap map(imaging::Warp{angle}, w, h, dw, dh);
        fixtures::ExpectWindowsMatchWhole(
            fixtures::PixelsOf(p), w, h, dw, dh, map, std::cos(filter.m_radians), std::sin(filter.m_radians),
            [weighted](const imaging::TurnGeometry& t, std::size_t first, std::size_t end) {
              imaging::TurnWindowRows(t, weighted, first, end);
            });
      }
    }
  }
}

TEST_P(EveryLoop, LargeTurnsSplitOverCoresMatchTheDefinition) {
  ExpectTurnMatchesDefinition(1100, 700, 0.5, false, 7);
  ExpectTurnMatchesDefinition(1100, 700, -2.25, true, 8);
}

std::string LoopName(const testing::TestParamInfo<imaging::VectorLoops>& info) {
  switch (info.param) {
    case imaging::VectorLoops::Wide512: return "Wide512";
    case imaging::VectorLoops::Wide256: return "Wide256";
    default: return "Portable";
  }
}

INSTANTIATE_TEST_SUITE_P(RotateProcess, EveryLoop,
                         testing::Values(imaging::VectorLoops::Wide512, imaging::VectorLoops::Wide256,
                                         imaging::VectorLoops::Portable),
                         LoopName);

TEST(RotateProcess, AngleZeroCopiesUnchanged) {
  for (double angle : {0.0, 360.0, 720.0}) {
    Picture p(fixtures::RandomBitmap(9, 4, 3));
    const std::vector<Pixel32> pixels = fixtures::PixelsOf(p);
    ASSERT_TRUE(p.Rotate(angle, true));
    EXPECT_EQ(fixtures::SizeOf(p), (draw::Size{9, 4}));
    EXPECT_EQ(fixtures::PixelsOf(p), pixels);
  }
}

TEST(RotateProcess, NearestNeverShowsTheLastColumnOrRow) {
  // A 4 x 4 picture whose last column and row are 200, the rest 0..8;
  // turned by 90 degrees every output pixel is either a source pixel from
  // the inner 3 x 3 or the dialog face.
  Picture p(4, 4, [](int x, int y) { return x == 3 || y == 3 ? Grey(200, 9) : Grey(y * 3 + x, 9); });
  ASSERT_TRUE(p.Rotate(90, false));
  int faces = 0, inner = 0;
  for (const Pixel32& q : fixtures::PixelsOf(p)) {
    ASSERT_NE(q.blue, 200);
    if (q == kFace) ++faces;
    if (q.blue < 9 && q.fourth == 9) ++inner;  // copied whole, fourth byte kept
  }
  EXPECT_EQ(faces + inner, 6 * 6);
  EXPECT_GT(inner, 0);
  EXPECT_GT(faces, 0);
}

TEST(RotateProcess, SmallPictureByHalfDegree) {
  // 5 x 3 turned by 0.5 degrees is 6 x 4. Centres: destination (3, 2),
  // source (3, 2); inside the window are offsets -3..0 across and -2..-1
  // down. Source (x, y) holds 10*y + x. Row 0 (offset -2) starts at
  // U = -2S - 3C = -3.0173, V = -2C + 3S = -1.9737; column 0 steps to
  // (-2.0174, -1.9825), truncated (-2, -1): source (1, 1) = 11. Column 3
  // reaches (0.9825, -2.0087): (0, -2), source (3, 0) = 3. Offsets down
  // between -1 and 1 truncate to 0, the source's last row: outside.
  Picture p(5, 3, [](int x, int y) { return Grey(10 * y + x, 1); });
  ASSERT_TRUE(p.Rotate(0.5, false));
  ASSERT_EQ(fixtures::SizeOf(p), (draw::Size{6, 4}));
  const Pixel32 F = kFace;
  const std::vector<Pixel32> expected = {
      Grey(11, 1), Grey(12, 1), Grey(13, 1), Grey(3, 1), F, F,  //
      F,           F,           F,           Grey(13, 1), F, F,  //
      F,           F,           F,           F,           F, F,  //
      F,           F,           F,           F,           F, F,  //
  };
  EXPECT_EQ(fixtures::PixelsOf(p), expected);
}

TEST(RotateProcess, BadBuffersFailWithoutTouchingAnything) {
  CRotateFilter turn(10, 1);
  Pixel32 dest[4] = {};
  const Pixel32 src[4] = {Grey(1), Grey(2), Grey(3), Grey(4)};
  EXPECT_FALSE(turn.Process(nullptr, 2, 2, dest, 2, 2));
  EXPECT_FALSE(turn.Process(src, 2, 2, nullptr, 2, 2));
  EXPECT_TRUE(turn.Process(src, 2, 2, dest, 0, 0));
  // A source without inside pixels gives the dialog face everywhere.
  EXPECT_TRUE(turn.Process(src, 1, 1, dest, 2, 2));
  for (const Pixel32& q : dest) EXPECT_EQ(q, kFace);
}

}  // namespace
