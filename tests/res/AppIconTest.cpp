#include <gtest/gtest.h>

#include "res/AppIcon.h"

namespace {

std::uint32_t At(const res::IconImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * image.size + x];
}
unsigned Alpha(std::uint32_t p) { return p >> 24; }
unsigned Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
unsigned Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
unsigned Blue(std::uint32_t p) { return p & 0xFF; }

// Both sizes show the glasses: a red glass on the left, a cyan one on the
// right, opaque, on a transparent ground, with the frame's outline mirrored.
TEST(AppIcon, BothSizesShowRedAndCyanGlasses) {
  const res::AppIcon& icon = res::LoadAppIcon();
  for (const res::IconImage* image : {&icon.large, &icon.small}) {
    const int n = image->size;
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(n) * n);
    EXPECT_EQ(Alpha(At(*image, 0, 0)), 0u);
    EXPECT_EQ(Alpha(At(*image, n - 1, n - 1)), 0u);

    const std::uint32_t left = At(*image, n / 4, n * 3 / 5);
    const std::uint32_t right = At(*image, n * 3 / 4, n * 3 / 5);
    EXPECT_EQ(Alpha(left), 0xFFu);
    EXPECT_GT(Red(left), 2 * Green(left));
    EXPECT_GT(Red(left), 2 * Blue(left));
    EXPECT_EQ(Alpha(right), 0xFFu);
    EXPECT_GT(Green(right), 2 * Red(right));
    EXPECT_GT(Blue(right), 2 * Red(right));

    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        EXPECT_EQ(Alpha(At(*image, x, y)) != 0, Alpha(At(*image, n - 1 - x, y)) != 0) << x << "," << y;
  }
  EXPECT_EQ(icon.large.size, 32);
  EXPECT_EQ(icon.small.size, 16);
}

}  // namespace
