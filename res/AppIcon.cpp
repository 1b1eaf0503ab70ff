#include "res/AppIcon.h"

namespace res {
namespace {

IconImage Draw(int size) {
  IconImage image;
  image.size = size;
  image.pixels.assign(static_cast<std::size_t>(size) * size, 0xFF000000u);
  return image;
}

}  // namespace

const AppIcon& LoadAppIcon() {
  static const AppIcon icon{Draw(32), Draw(16)};
  return icon;
}

}  // namespace res
