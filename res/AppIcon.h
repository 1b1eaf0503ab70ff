#pragma once
#include <cstdint>
#include <vector>

namespace res {

// One square image of the application icon: 32-bit pixels (blue, green,
// red, alpha), top row first.
struct IconImage {
  int size = 0;
  std::vector<std::uint32_t> pixels;
};

// The application icon (resource 128) at the two sizes a window uses.
struct AppIcon {
  IconImage large;  // 32 x 32
  IconImage small;  // 16 x 16
};

const AppIcon& LoadAppIcon();

using HICON = const AppIcon*;

}  // namespace res
