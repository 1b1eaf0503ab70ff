#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "align/AlignFromMatches.h"

namespace {

using align::AlignFromMatches;
using align::ComposedPosition;
using align::PictureSize;
using align::PointMatch;
using align::PointMatches;

constexpr PictureSize kFirst{3000, 2000};

// Matches of a pair the composer aligns exactly with the given turn and
// vertical shift: the first picture's point lands on its row in the second.
// Horizontally each point lies at a parallax between near and far (in the
// second picture minus the composed first, with no horizontal shift); a
// share of the matches are wrong and anywhere. zoom scales the second
// picture's rows about the first picture's centre.
PointMatches MakeMatches(double angle, int shiftY, double near, double far, double wrongShare = 0.0,
                         double zoom = 1.0) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(0, kFirst.width - 1), y(0, kFirst.height - 1), unit(0, 1);
  PointMatches matches;
  for (int i = 0; i < 400; ++i) {
    const double x1 = x(random), y1 = y(random);
    if (unit(random) < wrongShare) {
      matches.push_back({x1, y1, x(random), y(random)});
      continue;
    }
    const align::Position p = ComposedPosition(x1, y1, kFirst, angle, 0, shiftY);
    // Spread evenly, so that the percentiles land near the ends.
    const double parallax = near + (far - near) * (i % 101) / 100.0;
    const double cy = kFirst.height / 2;
    matches.push_back({x1, y1, p.x + parallax, cy + (p.y - cy) * zoom});
  }
  return matches;
}

struct Case {
  double angle;
  int shiftY;
  double near, far;  // parallax ends
  bool swapped;
  int shiftX;        // the stereo window
};

class ConversionTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConversionTable, TurnAndOffsetBecomeKeypadFields) {
  const Case c = GetParam();
  const align::AlignmentResult result =
      AlignFromMatches(MakeMatches(c.angle, c.shiftY, c.near, c.far, 0.2), kFirst, c.swapped, 1.5);
  ASSERT_TRUE(result.alignment);
  const align::Alignment& a = *result.alignment;
  EXPECT_NEAR(a.angle, c.angle, 1e-6);
  EXPECT_EQ(a.shiftY, c.shiftY);
  EXPECT_NEAR(a.shiftX, c.shiftX, 1);
  const double width = align::CompositeWidth(kFirst, c.angle);
  EXPECT_NEAR(a.depthPercent, (c.far - c.near) * 100 / width, 0.1);
  EXPECT_FALSE(a.zoomDiffers);
}

// Left eye first: the nearest point (most negative parallax, the first
// picture seeing it furthest right) moves to zero. Right eye first (swapped):
// the nearest has the largest parallax, mirrored.
INSTANTIATE_TEST_SUITE_P(
    BothOrders, ConversionTable,
    ::testing::Values(Case{0.0, 0, -40, -5, false, -40}, Case{0.0, 0, 5, 40, true, 40},
                      Case{2.5, 17, -60, -20, false, -60}, Case{2.5, 17, 20, 60, true, 60},
                      Case{-3.75, -42, -10, 30, false, -10}, Case{-3.75, -42, -10, 30, true, 30},
                      Case{0.731, 50, 0, 0, false, 0}, Case{-0.02, -1, 3, 9, true, 9}));

TEST(AlignFromMatches, ZoomIsReportedAndTheTurnStillFound) {
  const align::AlignmentResult result =
      AlignFromMatches(MakeMatches(1.5, 8, -20, -5, 0.0, 1.01), kFirst, false, 1.5);
  ASSERT_TRUE(result.alignment);
  EXPECT_TRUE(result.alignment->zoomDiffers);
  EXPECT_NEAR(result.alignment->zoom, 1.01, 1e-3);
  EXPECT_NEAR(result.alignment->angle, 1.5, 0.05);
  EXPECT_NEAR(result.alignment->shiftY, 8, 1);

  const align::AlignmentResult same = AlignFromMatches(MakeMatches(1.5, 8, -20, -5, 0.0, 1.002), kFirst, false, 1.5);
  ASSERT_TRUE(same.alignment);
  EXPECT_FALSE(same.alignment->zoomDiffers);
}

TEST(AlignFromMatches, RefusesTooFewOrDisagreeingMatches) {
  PointMatches few = MakeMatches(0, 0, -5, 5);
  few.resize(align::kMinMatches - 1);
  EXPECT_EQ(AlignFromMatches(few, kFirst, false, 1.5).refusal, align::Refusal::TooFewMatches);
  EXPECT_EQ(AlignFromMatches(MakeMatches(0, 0, -5, 5, 1.0), kFirst, false, 1.5).refusal,
            align::Refusal::NoConsistentTurn);
  // Rows that agree on a turn no stereo pair has.
  EXPECT_EQ(AlignFromMatches(MakeMatches(35, 0, -5, 5), kFirst, false, 1.5).refusal,
            align::Refusal::NoConsistentTurn);
}

TEST(ReportText, NamesTheDepthBandAndTheZoom) {
  struct Row {
    double depth;
    bool zoomDiffers;
    double zoom;
    const char* text;
  };
  const Row rows[] = {
      {2.4, false, 1.0, "Chuqurlik: 2.4% (yaxshi)"},
      {0.0, false, 1.0, "Chuqurlik: 0.0% (yaxshi)"},
      {3.33, false, 1.0, "Chuqurlik: 3.3% (yaxshi)"},
      {3.34, false, 1.0, "Chuqurlik: 3.3% (katta)"},
      {3.8, false, 1.0, "Chuqurlik: 3.8% (katta)"},
      {4.0, false, 1.0, "Chuqurlik: 4.0% (katta)"},
      {5.1, false, 1.0, "Chuqurlik: 5.1% (juda katta: ko'rish qiyin)"},
      {2.41, true, 0.988, "Chuqurlik: 2.4% (yaxshi)\nRasmlar masshtabi farqi: 1.2%"},
  };
  for (const Row& row : rows) {
    align::AlignmentResult result;
    result.alignment = align::Alignment{0, 0, 0.0, row.depth, row.zoomDiffers, row.zoom};
    EXPECT_EQ(align::ReportText(result), row.text) << row.depth;
  }
  EXPECT_EQ(align::ReportText(align::AlignmentResult{std::nullopt, align::Refusal::TooFewMatches}),
            "Tekislab bo'lmadi: mos nuqtalar topilmadi");
}

}  // namespace
