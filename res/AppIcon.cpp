#include "res/AppIcon.h"

namespace res {
namespace {

// The icon is a pair of red/cyan glasses on a transparent ground, drawn on a
// 64 x 64 design grid (half pixels of the 32-pixel icon) and sampled at the
// centre of each pixel of the wanted size, so both sizes come from one
// drawing in plain integer arithmetic.
constexpr int kGrid = 64;

constexpr std::uint32_t kClear = 0x00000000u;
constexpr std::uint32_t kFrame = 0xFF202020u;
constexpr std::uint32_t kRedLens = 0xFFE02828u;
constexpr std::uint32_t kCyanLens = 0xFF20C8E8u;
constexpr std::uint32_t kGlint = 0xFFFFFFFFu;

struct Box {
  int left, top, right, bottom, radius;  // inclusive design coordinates
};

// Whether (u, v) lies inside the box with rounded corners.
bool Inside(const Box& b, int u, int v) {
  if (u < b.left || u > b.right || v < b.top || v > b.bottom) return false;
  int dx = 0;
  int dy = 0;
  if (u < b.left + b.radius) dx = b.left + b.radius - u;
  if (u > b.right - b.radius) dx = u - (b.right - b.radius);
  if (v < b.top + b.radius) dy = b.top + b.radius - v;
  if (v > b.bottom - b.radius) dy = v - (b.bottom - b.radius);
  return dx * dx + dy * dy <= b.radius * b.radius;
}

Box Shrunk(const Box& b, int by) {
  const int radius = b.radius > by ? b.radius - by : 0;
  return Box{b.left + by, b.top + by, b.right - by, b.bottom - by, radius};
}

std::uint32_t ColourAt(int u, int v) {
  constexpr Box kLeftLens{3, 20, 29, 44, 7};
  constexpr Box kRightLens{35, 20, 61, 44, 7};
  constexpr Box kBridge{27, 24, 37, 29, 0};
  constexpr Box kLeftTemple{0, 22, 5, 27, 0};
  constexpr Box kRightTemple{59, 22, 63, 27, 0};
  constexpr int kRim = 4;

  for (const Box* lens : {&kLeftLens, &kRightLens}) {
    if (!Inside(*lens, u, v)) continue;
    const Box glass = Shrunk(*lens, kRim);
    if (!Inside(glass, u, v)) return kFrame;
    // A small highlight in the upper left of each glass.
    if (u >= glass.left + 3 && u <= glass.left + 7 && v >= glass.top + 3 && v <= glass.top + 5)
      return kGlint;
    return lens == &kLeftLens ? kRedLens : kCyanLens;
  }
  if (Inside(kBridge, u, v) || Inside(kLeftTemple, u, v) || Inside(kRightTemple, u, v)) return kFrame;
  return kClear;
}

IconImage Draw(int size) {
  IconImage image;
  image.size = size;
  image.pixels.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int u = (2 * x + 1) * kGrid / (2 * size);
      const int v = (2 * y + 1) * kGrid / (2 * size);
      image.pixels[static_cast<std::size_t>(y) * size + x] = ColourAt(u, v);
    }
  }
  return image;
}

}  // namespace

const AppIcon& LoadAppIcon() {
  static const AppIcon icon{Draw(32), Draw(16)};
  return icon;
}

}  // namespace res
