#pragma once
#include <cstdint>

#include "draw/Bitmap.h"

namespace aligntest {

// A drawn stereo scene: a textured background whose parallax grows from
// kFarDisparity at the top to kMidDisparity at the bottom, and a textured
// box in front of it at kNearDisparity. Either eye's view can be drawn
// turned and moved, as a camera held a little askew would see it.
constexpr double kFarDisparity = 6.0;
constexpr double kMidDisparity = 20.0;
constexpr double kNearDisparity = 35.0;

struct ViewPose {
  double angle = 0.0;  // degrees, clockwise on screen
  double offsetX = 0.0;
  double offsetY = 0.0;
};

enum class Eye { Left, Right };

// The view of one eye, width x height. Pixel p shows the scene point that
// the unturned view has at turn(p - c) + c + offset, where turn is the
// pose's clockwise turn and c the picture's centre as the composer takes it.
// The composer, given pose.angle and pose.offsetY, puts it back in place.
draw::HBITMAP DrawView(int width, int height, Eye eye, ViewPose pose = {}, std::uint32_t seed = 1);

// Independent grey noise, pixel by pixel.
draw::HBITMAP DrawNoise(int width, int height, std::uint32_t seed);

}  // namespace aligntest
