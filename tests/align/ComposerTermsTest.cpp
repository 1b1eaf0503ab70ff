#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "align/ComposerTerms.h"
#include "support/ComposerFixture.h"

namespace {

using testsupport::ComposerTest;
using testsupport::MakePicture;

constexpr int kWidth = 401;
constexpr int kHeight = 300;

struct Dot {
  int x, y;
};
// Far from the centre, so that a turn the wrong way moves them by pixels.
const std::vector<Dot> kDots{{40, 30}, {360, 40}, {50, 270}, {350, 260}, {200, 150}};
constexpr Dot kReference{100, 100};

bool Near(int x, int y, Dot dot) { return std::abs(x - dot.x) <= 1 && std::abs(y - dot.y) <= 1; }

// Centre of mass of one channel's intensity within radius of a point.
align::Position Centroid(const draw::Bitmap& picture, int shift, align::Position around, int radius) {
  double sum = 0, sx = 0, sy = 0;
  for (int y = static_cast<int>(around.y) - radius; y <= static_cast<int>(around.y) + radius; ++y) {
    for (int x = static_cast<int>(around.x) - radius; x <= static_cast<int>(around.x) + radius; ++x) {
      if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) continue;
      const double v = (picture.Row(y)[x] >> shift) & 0xFF;
      sum += v;
      sx += v * x;
      sy += v * y;
    }
  }
  return sum == 0 ? align::Position{-1e9, -1e9} : align::Position{sx / sum, sy / sum};
}

class ComposerTermsTest : public ComposerTest,
                          public ::testing::WithParamInterface<std::tuple<double, int, int>> {};

// The model of the composer's placement that the alignment inverts, checked
// against the composer's own saved picture: white dots in the first picture
// (red in the 3D picture) must land where the model says, relative to a dot
// of the second (cyan).
TEST_P(ComposerTermsTest, ModelPutsFirstPicturePointsWhereTheSavedPictureHasThem) {
  const auto [angle, shiftX, shiftY] = GetParam();
  OpenWindow(900, 700);
  CreateWith(MakePicture(kWidth, kHeight,
                         [](int x, int y) {
                           for (Dot d : kDots)
                             if (Near(x, y, d)) return 0xFFFFFFu;
                           return 0u;
                         }),
             MakePicture(kWidth, kHeight, [](int x, int y) { return Near(x, y, kReference) ? 0xFFFFFFu : 0u; }));
  dlg.m_angle = angle;
  dlg.m_shiftX = shiftX;
  dlg.m_shiftY = shiftY;
  dlg.m_placementDirty = dlg.m_layersDirty = 1;
  dlg.ComposeAnaglyph(false);
  const draw::Bitmap& whole = *dlg.m_firstLayer.m_hObject;

  // Where the second picture's origin lies in the saved picture.
  const align::Position reference =
      Centroid(whole, 0, {kReference.x - shiftX + whole.Width() / 2.0 - kWidth / 2.0,
                          kReference.y - shiftY + whole.Height() / 2.0 - kHeight / 2.0}, 12);
  ASSERT_GT(reference.x, -1e8) << "reference dot not found";
  const double originX = reference.x - kReference.x, originY = reference.y - kReference.y;
  for (Dot d : kDots) {
    const align::Position model = align::ComposedPosition(d.x, d.y, {kWidth, kHeight}, angle, shiftX, shiftY);
    const align::Position seen = Centroid(whole, 16, {model.x + originX, model.y + originY}, 4);
    // The weighted turn blends towards the right and lower neighbours: a
    // quarter pixel on average.
    EXPECT_NEAR(seen.x - originX, model.x, 0.75) << "dot " << d.x << "," << d.y;
    EXPECT_NEAR(seen.y - originY, model.y, 0.75) << "dot " << d.x << "," << d.y;
  }
}

INSTANTIATE_TEST_SUITE_P(TurnsAndShifts, ComposerTermsTest,
                         ::testing::Values(std::tuple{0.0, 0, 0}, std::tuple{0.0, -17, 9}, std::tuple{3.0, 0, 0},
                                           std::tuple{-3.0, 11, -6}, std::tuple{1.37, -25, 30},
                                           std::tuple{-0.25, 4, 2}, std::tuple{356.0, 0, -3}));

}  // namespace
