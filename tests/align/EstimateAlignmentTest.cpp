/*
 * Checks EstimateAlignment on drawn stereo pairs whose first view is turned and moved by a known
 * pose. Each parameterised case checks the recovered turn and whether the zoom is flagged. It
 * checks that ComposedPosition, fed the result, puts the first picture's corners and centre on the
 * rows where they belong. It checks that the near box sits on the window and the depth figure
 * comes from the disparity spread. Swapped cases make the right eye's view the first picture. A
 * second test requires flat, unrelated, noise and tiny pairs to be refused in both orders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/StereoScene.h"
#include "align/Alignment.h"
#include "align/ComposerTerms.h"
#include "support/ComposerFixture.h"

namespace {

using aligntest::DrawView;
using aligntest::Eye;
using aligntest::ViewPose;

constexpr int kWidth = 1800;
constexpr int kHeight = 1200;

// Deletes its bitmap when the scope ends, so a failed ASSERT still frees it; each is built in
// place and never copied, since a copy would delete the same bitmap twice.
struct Picture {
  explicit Picture(draw::HBITMAP b) : bitmap(b) {}
  ~Picture() { draw::DeleteBitmap(bitmap); }
  draw::HBITMAP bitmap;
};

struct Case {
  ViewPose pose;
  bool swapped;  // the first picture is the right eye's
};

class Recovery : public ::testing::TestWithParam<Case> {};

// The first picture is drawn turned and moved; after alignment the composer
// must put every part of it on the row where the second picture has it.
TEST_P(Recovery, TurnAndVerticalOffsetAreUndoneAndTheWindowIsSet) {
  const Case c = GetParam();
  const Picture first(DrawView(kWidth, kHeight, c.swapped ? Eye::Right : Eye::Left, c.pose));
  const Picture second(DrawView(kWidth, kHeight, c.swapped ? Eye::Left : Eye::Right));
  const align::AlignmentResult result = align::EstimateAlignment(*first.bitmap, *second.bitmap, c.swapped);
  ASSERT_TRUE(result.alignment) << static_cast<int>(result.refusal);
  const align::Alignment& a = *result.alignment;
  EXPECT_NEAR(a.angle, c.pose.angle, 0.05);
  EXPECT_FALSE(a.zoomDiffers) << a.zoom;

  // Vertical error left over the whole picture: where the composer puts the
  // first picture's corners and centre against where they belong.
  const double r = c.pose.angle * 3.141592653589793 / 180;
  // Integer halves, 900 and 600 here: the centre the pose turns the first view about.
  const double cx = kWidth / 2, cy = kHeight / 2;
  for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {900, 600}}) {
    // The pose's turn about the centre plus its vertical offset; for the centre point (900, 600)
    // this is 600 + offsetY whatever the angle.
    const double trueY = (x - cx) * std::sin(r) + (y - cy) * std::cos(r) + cy + c.pose.offsetY;
    const align::Position placed = align::ComposedPosition(x, y, {kWidth, kHeight}, a.angle, a.shiftX, a.shiftY);
    EXPECT_NEAR(placed.y, trueY, 1.0) << "corner " << x << "," << y;
  }

  // The box in front lands on the window, the background behind it.
  const double nearest = c.swapped ? c.pose.offsetX + aligntest::kNearDisparity
                                   : c.pose.offsetX - aligntest::kNearDisparity;
  // The composed position at the window has no parallax: with the left eye first the near box lies
  // kNearDisparity to the left of the pose's offset, and swapped it lies to the right.
  EXPECT_NEAR(a.shiftX, nearest, 2.0);
  const double spread = aligntest::kNearDisparity - aligntest::kFarDisparity;
  // Depth is the near-to-far spread as a percentage of the composite's width at the recovered
  // turn.
  EXPECT_NEAR(a.depthPercent, spread * 100 / align::CompositeWidth({kWidth, kHeight}, a.angle), 0.25);
}

INSTANTIATE_TEST_SUITE_P(TurnedAndMoved, Recovery,
                         ::testing::Values(Case{{0.0, 0, 0}, false}, Case{{1.3, 12, -30}, false},
                                           Case{{-2.5, -50, 50}, true}, Case{{4.0, 37, 21}, false},
                                           Case{{-4.0, -8, -50}, true}, Case{{0.35, 3, 7}, true}));

TEST(Refusal, FlatUnrelatedAndNoisePairsAreNotAligned) {
  const Picture flat(testsupport::MakePicture(800, 600, [](int, int) { return 0x808080u; }));
  const Picture scene(DrawView(800, 600, Eye::Left));
  const Picture other(DrawView(800, 600, Eye::Left, {}, 977));
  const Picture noise(aligntest::DrawNoise(800, 600, 5));
  const Picture otherNoise(aligntest::DrawNoise(800, 600, 6));
  // A 3 x 2 picture leaves no room for any feature.
  const Picture tiny(aligntest::DrawView(3, 2, Eye::Left));
  struct Pair {
    const char* name;
    const draw::Bitmap& first;
    const draw::Bitmap& second;
  };
  const Pair pairs[] = {{"flat", *flat.bitmap, *flat.bitmap},
                        {"flat and scene", *flat.bitmap, *scene.bitmap},
                        {"unrelated scenes", *scene.bitmap, *other.bitmap},
                        {"noise", *noise.bitmap, *otherNoise.bitmap},
                        {"too small for any feature", *tiny.bitmap, *tiny.bitmap}};
  for (const Pair& pair : pairs) {
    // Each pair must be refused in both orders, with a reason other than None.
    for (bool swapped : {false, true}) {
      const align::AlignmentResult result = align::EstimateAlignment(pair.first, pair.second, swapped);
      EXPECT_FALSE(result.alignment) << pair.name;
      EXPECT_NE(result.refusal, align::Refusal::None) << pair.name;
    }
  }
}

}  // namespace
