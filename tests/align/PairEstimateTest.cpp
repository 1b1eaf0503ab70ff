#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "align/PairEstimate.h"
#include "align/PairEstimate.h"
#include "imaging/PixelBitmap.h"
#include "support/ComposerFixture.h"
#include "support/StereoScene.h"

namespace {

using align::PairEstimate;
using align::PairFromMatches;
using align::PairRefusal;
using align::PictureSize;
using align::PointMatches;
using imaging::Warp;

constexpr PictureSize kFirst{3000, 2000};

// Matches of a pair that the given warp and vertical shift align exactly,
// each at a parallax between -40 and -5; `noise` is added to every second
// picture's row in turn (+noise, -noise), `wrongShare` of the matches are
// anywhere.
PointMatches MakeMatches(const Warp& warp, int shiftY, double noise = 0.0, double wrongShare = 0.0,
                         PictureSize size = kFirst) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(0, size.width - 1), y(0, size.height - 1), unit(0, 1);
  PointMatches matches;
  for (int i = 0; i < 600; ++i) {
    const double x1 = x(random), y1 = y(random);
    if (unit(random) < wrongShare) {
      matches.push_back({x1, y1, x(random), y(random)});
      continue;
    }
    const align::Position p = align::WarpedPosition(x1, y1, size, warp, 0, shiftY);
    matches.push_back({x1, y1, p.x - 5 - 35 * (i % 101) / 100.0, p.y + (i % 2 ? noise : -noise)});
  }
  return matches;
}

TEST(PairFromMatches, RecoversEachTerm) {
  const Warp warps[] = {{1.5, 100, 0, 0}, {0, 101.0, 0, 0}, {0, 99.2, 0, 0}, {0, 100, 1.5, 0},
                        {0, 100, 0, -1.2}, {-0.8, 100.9, -0.7, 0.6}};
  for (const Warp& truth : warps) {
    const PairEstimate e = PairFromMatches(MakeMatches(truth, -12, 0.0, 0.3), kFirst, false, 1.5);
    ASSERT_TRUE(e.Aligned()) << static_cast<int>(e.refusal);
    EXPECT_NEAR(e.warp.angle, truth.angle, 0.002);
    EXPECT_NEAR(e.warp.zoom, truth.zoom, 0.005);
    EXPECT_NEAR(e.warp.keystoneV, truth.keystoneV, 0.01);
    EXPECT_NEAR(e.warp.keystoneH, truth.keystoneH, 0.01);
    EXPECT_EQ(e.shiftY, -12);
    EXPECT_LT(e.residual.p95, 0.05);
    EXPECT_EQ(e.matches, 600);
    EXPECT_NEAR(e.inliers, 420, 30);
    // The window: the nearest match (parallax -40) on it.
    EXPECT_NEAR(e.shiftX, -40, 1);
    EXPECT_NEAR(e.nearest.parallax, -40, 0.5);
    EXPECT_NEAR(e.farthest.parallax, -5, 0.5);
  }
}

TEST(PairFromMatches, TermsMovingNoCornerByAQuarterPixelAreLeftOut) {
  // 0.002 degrees moves a corner of 3000 x 2000 by 0.06 px; 0.01 % zoom
  // by 0.18 px.
  const PairEstimate e = PairFromMatches(MakeMatches(Warp{0.002, 100.01, 0, 0}, 3), kFirst, false, 1.5);
  ASSERT_TRUE(e.Aligned());
  EXPECT_TRUE(e.warp.IsPureTurn());
  EXPECT_EQ(e.warp.angle, 0.0);
  const PairEstimate kept = PairFromMatches(MakeMatches(Warp{0.02, 100, 0, 0}, 3), kFirst, false, 1.5);
  EXPECT_NEAR(kept.warp.angle, 0.02, 0.001);
}

// The whole pixels go to the shift; a warp that resamples anyway takes the
// fraction, when it moves anything by a quarter pixel. A pure turn keeps
// the whole-pixel shift alone.
TEST(PairFromMatches, AWarpTakesTheFractionOfAPixel) {
  struct Case {
    Warp truth;
    double lower;  // the second picture's rows this much further down
    int shiftY;
    double offsetY;
  };
  const Case cases[] = {
      {{0, 101.0, 0, 0}, 0.4, -12, 0.4},
      {{-0.8, 100.9, -0.7, 0.6}, -0.3, -12, -0.3},
      {{0, 99.0, 0, 0}, 0.6, -11, -0.4},
      {{0, 101.0, 0, 0}, 0.2, -12, 0.0},   // too little to resample for
      {{1.5, 100, 0, 0}, 0.4, -12, 0.0},   // a pure turn
  };
  for (const Case& c : cases) {
    PointMatches matches = MakeMatches(c.truth, -12);
    for (align::PointMatch& m : matches) m.y2 += c.lower;
    const PairEstimate e = PairFromMatches(matches, kFirst, false, 1.5);
    ASSERT_TRUE(e.Aligned()) << c.lower;
    EXPECT_EQ(e.shiftY, c.shiftY) << c.lower;
    EXPECT_NEAR(e.warp.offsetY, c.offsetY, 0.05) << c.lower;
    if (c.offsetY == 0.0) {
      EXPECT_EQ(e.warp.offsetY, 0.0) << c.lower;
    }
    // The residual is taken with the offset applied.
    EXPECT_NEAR(e.residual.mean, std::fabs(c.shiftY + c.offsetY - (-12 + c.lower)), 0.05) << c.lower;
  }
}

TEST(PairFromMatches, ResidualFiguresOfAKnownCase) {
  // Rows 10.3 lower, every second match 0.2 px up or down: the integer
  // shift leaves 0.3 +- 0.2 everywhere.
  PointMatches matches = MakeMatches(Warp{}, 0, 0.2);
  for (align::PointMatch& m : matches) m.y2 += 10.3;
  const PairEstimate e = PairFromMatches(matches, kFirst, false, 1.5);
  ASSERT_TRUE(e.Aligned());
  EXPECT_TRUE(e.warp.IsPureTurn());
  EXPECT_EQ(e.shiftY, 10);
  EXPECT_NEAR(e.residual.mean, 0.3, 0.01);
  EXPECT_NEAR(e.residual.p95, 0.5, 1e-6);
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_GT(e.residual.cornerMatches[corner], 30);
    EXPECT_NEAR(e.residual.corner[corner], 0.3, 0.05);
  }
  EXPECT_NEAR(e.residual.worstCorner, 0.3, 0.05);
}

TEST(PairFromMatches, RefusesWhatNoHandHeldPairNeeds) {
  struct Row {
    const char* name;
    PointMatches matches;
    PairRefusal refusal;
    double threshold = 3.0;
  };
  PointMatches few = MakeMatches(Warp{}, 0);
  few.resize(align::kMinMatches - 1);
  const Row rows[] = {
      {"too few", few, PairRefusal::TooFewInliers},
      {"all wrong", MakeMatches(Warp{}, 0, 0, 1.0), PairRefusal::TooFewInliers},
      {"turned 15 degrees", MakeMatches(Warp{15, 100, 0, 0}, 0), PairRefusal::TurnTooLarge},
      {"zoom 115 %", MakeMatches(Warp{0, 115, 0, 0}, 0), PairRefusal::ZoomOutOfRange},
      // Matches alone cannot confirm a keystone beyond a hand-held pair's.
      {"keystone 8 %", MakeMatches(Warp{0, 100, 8, 0}, 0), PairRefusal::KeystoneUnconfirmed},
      {"keystone 24 %", MakeMatches(Warp{0, 100, 0, 24}, 0), PairRefusal::KeystoneTooLarge},
      // Rows 3.5 px off either way, all agreeing within 4 px: more than
      // the residual allows.
      {"rows 3.5 px off", MakeMatches(Warp{}, 0, 3.5), PairRefusal::ResidualTooLarge, 4.0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PairFromMatches(row.matches, kFirst, false, row.threshold).refusal, row.refusal) << row.name;
  }
}

struct Picture {
  explicit Picture(draw::HBITMAP b) : bitmap(b) {}
  ~Picture() { draw::DeleteBitmap(bitmap); }
  draw::HBITMAP bitmap;
};

// A drawn stereo pair whose first view is then warped: the estimate must
// put every part of the warped view back on its row, and find the box in
// front as the nearest point.
TEST(EstimatePair, UndoesAWarpedFirstViewAndFindsTheNearestPoint) {
  constexpr int kW = 1500, kH = 1000;
  // The last two: the first camera's lens differs (a barrel, a pincushion).
  const Warp warps[] = {{1.0, 100, 0, 0},       {0, 101.2, 0, 0}, {0, 100, 1.0, 0}, {0, 100, 0, -1.0},
                        {-0.5, 99.0, 0.6, 0.5}, {0.3, 100, 0, 0, 0, 4.0}, {0, 100, 0, 0, 0, -4.0}};
  for (const Warp& truth : warps) {
    // The warped view cut back to the picture's size, as a camera held so
    // would have taken it.
    imaging::CPixelBitmap grown(0xFFFFFF);
    grown.Attach(aligntest::DrawView(kW, kH, aligntest::Eye::Left));
    ASSERT_TRUE(grown.ApplyWarp(truth, true, 0x808080));
    const draw::Bitmap& layer = *grown.m_hObject;
    const int ox = (layer.Width() - kW) / 2, oy = (layer.Height() - kH) / 2;
    const Picture first(testsupport::MakePicture(kW, kH, [&](int x, int y) { return layer.Row(y + oy)[x + ox]; }));
    const Picture second(aligntest::DrawView(kW, kH, aligntest::Eye::Right));
    const PairEstimate e = align::EstimatePair(*first.bitmap, *second.bitmap, false);
    ASSERT_TRUE(e.Aligned()) << static_cast<int>(e.refusal) << " zoom " << truth.zoom;
    // Feature positions and the whole-pixel shift leave about a pixel.
    EXPECT_LT(e.residual.p95, 1.5) << truth.zoom;

    // Points of the unwarped view, through the drawn warp and the cut, then
    // the estimate, land on their own rows.
    for (const auto& [x, y] : {std::pair{100, 80}, {1400, 80}, {100, 920}, {1400, 920}, {750, 500}}) {
      imaging::Offset to;
      ASSERT_TRUE(imaging::WarpedOffset(truth, kW, kH, {x - kW / 2.0, y - kH / 2.0}, to));
      const double cutX = to.x + imaging::TurnCentre(layer.Width()) - 1 - ox;
      const double cutY = to.y + imaging::TurnCentre(layer.Height()) - oy;
      const align::Position back = align::WarpedPosition(cutX, cutY, {kW, kH}, e.warp, 0, e.shiftY);
      EXPECT_NEAR(back.y, y, 1.0) << "zoom " << truth.zoom << " point " << x << "," << y;
    }
    // A lens term undoes about the one drawn, and none is fitted where none was drawn.
    EXPECT_NEAR(e.warp.lens, -truth.lens, truth.lens == 0 ? 0.0 : 0.6) << truth.lens;
    EXPECT_TRUE(e.denseDepth);
    EXPECT_NEAR(e.nearest.parallax, -aligntest::kNearDisparity, 2.5) << truth.zoom;
    const double span = aligntest::kNearDisparity - aligntest::kFarDisparity;
    EXPECT_NEAR(e.depthPercent, span * 100 / kW, 0.15 * span * 100 / kW) << truth.zoom;
  }
}

// Random grey levels on a grid of 6 px cells, bilinearly between: a
// texture that moves by a fraction of a pixel, not in whole-pixel steps.
std::uint32_t SmoothTexture(double x, double y) {
  auto level = [](long i, long j) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<double>((h ^ (h >> 15)) & 0xFF);
  };
  const double u = x / 6.0, v = y / 6.0;
  const long i = static_cast<long>(std::floor(u)), j = static_cast<long>(std::floor(v));
  const double fu = u - i, fv = v - j;
  const double g = (level(i, j) * (1 - fu) + level(i + 1, j) * fu) * (1 - fv) +
                   (level(i, j + 1) * (1 - fu) + level(i + 1, j + 1) * fu) * fv;
  const std::uint32_t grey = static_cast<std::uint32_t>(std::lround(g));
  return grey << 16 | grey << 8 | grey;
}

// The residual is what a user would measure: a second view lying a
// fraction of a pixel lower, which no whole-pixel shift can take out,
// leaves that fraction, not the zero of whole-pixel feature positions.
TEST(EstimatePair, ResidualMeasuresAFractionOfAPixel) {
  for (const double offset : {0.0, 0.3, 0.45}) {
    const Picture first(testsupport::MakePicture(640, 480, [](int x, int y) { return SmoothTexture(x, y); }));
    const Picture second(
        testsupport::MakePicture(640, 480, [&](int x, int y) { return SmoothTexture(x + 12, y + offset); }));
    const PairEstimate e = align::EstimatePair(*first.bitmap, *second.bitmap, false);
    ASSERT_TRUE(e.Aligned()) << offset;
    EXPECT_EQ(e.shiftY, 0);
    EXPECT_NEAR(e.residual.mean, offset, 0.1) << offset;
    EXPECT_NEAR(e.residual.p95, offset, 0.2) << offset;
  }
}

// A chessboard filling most of the frame, on the smooth texture: its
// corners are all alike, and their twins a square apart agree on a
// placement off by a square. The estimate either puts every row back or
// refuses; it never prints a small residual for rows left a square off.
TEST(EstimatePair, ARepeatedPatternGivesNoConfidentWrongFit) {
  constexpr int kSquare = 24;
  auto scene = [](double x, double y) {
    if (x > 100 && x < 700 && y > 80 && y < 520) {
      const long i = static_cast<long>(std::floor(x / kSquare)), j = static_cast<long>(std::floor(y / kSquare));
      return (i + j) % 2 == 0 ? 0x303030u : 0xD0D0D0u;
    }
    return SmoothTexture(x, y);
  };
  for (const int lower : {5, 17}) {
    const Picture first(testsupport::MakePicture(800, 600, [&](int x, int y) { return scene(x, y); }));
    const Picture second(
        testsupport::MakePicture(800, 600, [&](int x, int y) { return scene(x + 20, y - lower); }));
    const PairEstimate e = align::EstimatePair(*first.bitmap, *second.bitmap, false);
    if (!e.Aligned()) continue;
    for (const auto& [x, y] : {std::pair{150, 100}, {650, 100}, {150, 500}, {650, 500}, {400, 300}}) {
      EXPECT_NEAR(align::WarpedPosition(x, y, {800, 600}, e.warp, 0, e.shiftY).y, y + lower, 1.0) << lower;
    }
    EXPECT_LT(e.residual.p95, 1.0) << lower;
  }
}

TEST(EstimatePair, RefusesFlatAndUnrelatedPictures) {
  const Picture flat(testsupport::MakePicture(800, 600, [](int, int) { return 0x808080u; }));
  const Picture scene(aligntest::DrawView(800, 600, aligntest::Eye::Left));
  const Picture other(aligntest::DrawView(800, 600, aligntest::Eye::Left, {}, 977));
  EXPECT_EQ(align::EstimatePair(*flat.bitmap, *scene.bitmap, false).refusal, PairRefusal::TooFewFeatures);
  EXPECT_NE(align::EstimatePair(*scene.bitmap, *other.bitmap, false).refusal, PairRefusal::None);
}

}  // namespace
