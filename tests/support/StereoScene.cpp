#include "support/StereoScene.h"

#include <cmath>

#include "support/ComposerFixture.h"

namespace aligntest {
namespace {

std::uint32_t Hash(std::int64_t x, std::int64_t y, std::uint32_t seed) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                    static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^ (seed * 0x165667B19E3779F9ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// Blocks of three sizes, each a random grey: corners at every scale. Block
// edges lie half way between pixel centres, so that an unturned view shows
// them where they are and not half a pixel to one side.
int Texture(double x, double y, std::uint32_t seed) {
  auto block = [&](double size, std::uint32_t salt) {
    return static_cast<int>(Hash(static_cast<std::int64_t>(std::floor((x + 0.5) / size)),
                                 static_cast<std::int64_t>(std::floor((y + 0.5) / size)), seed + salt) & 0xFF);
  };
  return (5 * block(29, 0) + 3 * block(11, 7) + 2 * block(5, 13)) / 10;
}

struct Box {
  double left, top, right, bottom;
  bool Holds(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};

}  // namespace

draw::HBITMAP DrawView(int width, int height, Eye eye, ViewPose pose, std::uint32_t seed) {
  const double cx = width / 2 + width % 2, cy = height / 2 + height % 2;
  const double r = pose.angle * 3.141592653589793 / 180;
  const double c = std::cos(r), s = std::sin(r);
  const Box box{0.3 * width, 0.35 * height, 0.6 * width, 0.7 * height};
  return testsupport::MakePicture(width, height, [&](int px, int py) {
    const double u = px - cx, v = py - cy;
    // The left eye's view position, and where the scene point lies.
    const double x = u * c - v * s + cx + pose.offsetX;
    const double y = u * s + v * c + cy + pose.offsetY;
    // The right eye sees a point of parallax d at x - d.
    int grey;
    if (eye == Eye::Left) {
      grey = box.Holds(x, y) ? Texture(x, y, seed + 101) : Texture(x, y, seed);
    } else if (box.Holds(x + kNearDisparity, y)) {
      grey = Texture(x + kNearDisparity, y, seed + 101);
    } else {
      const double d = kFarDisparity + (kMidDisparity - kFarDisparity) * y / height;
      grey = Texture(x + d, y, seed);
    }
    const std::uint32_t g = static_cast<std::uint32_t>(grey);
    return (g << 16) | (g << 8) | g;
  });
}

draw::HBITMAP DrawNoise(int width, int height, std::uint32_t seed) {
  return testsupport::MakePicture(width, height, [&](int x, int y) {
    const std::uint32_t g = Hash(x, y, seed) & 0xFF;
    return (g << 16) | (g << 8) | g;
  });
}

}  // namespace aligntest
