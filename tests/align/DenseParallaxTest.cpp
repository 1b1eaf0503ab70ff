#include "align/DenseParallax.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "draw/Bitmap.h"
#include "support/ComposerFixture.h"

namespace {

// A post in front of a far wall: the left eye sees the post at
// [kPostLeft, kPostLeft + kPostWidth) and the wall at its own place; the
// right eye sees every point kNear (post) or kFar (wall) pixels further
// left. The post is narrower than its parallax, so the two eyes' post
// columns do not overlap and a point given in the wrong picture's
// coordinates misses it.
constexpr int kW = 960, kH = 640;
constexpr int kPostLeft = 420, kPostWidth = 36;
constexpr int kNear = 48, kFar = 8;

std::uint32_t Grey(int x, int y, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x / 3) * 73856093u ^ static_cast<std::uint32_t>(y / 3) * 19349663u ^
                    salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  const std::uint32_t g = h & 0xFF;
  return (g << 16) | (g << 8) | g;
}

bool OnPost(int x) { return x >= kPostLeft && x < kPostLeft + kPostWidth; }

draw::HBITMAP LeftEye() {
  return testsupport::MakePicture(kW, kH, [](int x, int y) { return OnPost(x) ? Grey(x, y, 2) : Grey(x, y, 1); });
}

draw::HBITMAP RightEye() {
  return testsupport::MakePicture(
      kW, kH, [](int x, int y) { return OnPost(x + kNear) ? Grey(x + kNear, y, 2) : Grey(x + kFar, y, 1); });
}

}  // namespace

// The nearest point is given where the second picture shows it, whichever
// eye's view the second picture is: the pane's markers are drawn there.
TEST(DenseParallax, NearestPointLiesOnTheNearObjectInTheSecondPicture) {
  struct Case {
    bool swapped;
    int postInSecond;  // the post's left column in the second picture
  };
  for (const Case c : {Case{false, kPostLeft - kNear}, Case{true, kPostLeft}}) {
    draw::HBITMAP left = LeftEye(), right = RightEye();
    const draw::Bitmap& first = c.swapped ? *right : *left;
    const draw::Bitmap& second = c.swapped ? *left : *right;
    const double sign = c.swapped ? 1.0 : -1.0;
    const std::optional<align::DenseEnds> ends =
        align::MeasureDenseParallax(align::ReducedGrey(first, 1), align::ReducedGrey(second, 1), 1, {kW, kH},
                                    imaging::Warp{}, 0, c.swapped, sign * kFar, sign * kNear);
    ASSERT_TRUE(ends.has_value()) << c.swapped;
    EXPECT_NEAR(ends->nearest.parallax, sign * kNear, 1.0) << c.swapped;
    EXPECT_GE(ends->nearest.x, c.postInSecond - 1) << c.swapped;
    EXPECT_LT(ends->nearest.x, c.postInSecond + kPostWidth + 1) << c.swapped;
    EXPECT_NEAR(ends->farthest.parallax, sign * kFar, 1.0) << c.swapped;
    draw::DeleteBitmap(left);
    draw::DeleteBitmap(right);
  }
}
