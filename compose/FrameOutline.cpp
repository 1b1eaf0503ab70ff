/*
 * Maps a rectangle of the full-size picture onto a scaled pane and draws a dashed border around
 * it. FrameOnPane shifts the rectangle by the placement and then scales it. DrawFrameOutline
 * writes straight into the pane's pixels, clipping every write to the pane.
 */
#include "compose/FrameOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace compose {

draw::Rect FrameOnPane(const draw::Rect& frame, double scale, const LayerPlacement& p) {
  // dx and dy move from full-picture coordinates to unscaled pane coordinates: destX 10 and srcX 4
  // give dx 6.
  const double dx = static_cast<double>(p.destX) - p.srcX;
  const double dy = static_cast<double>(p.destY) - p.srcY;
  const auto at = [scale](double picture) {
    // Ceil picks the first pane pixel at or past the scaled edge, so at scale 0.5 an edge at 7
    // lands on 4; the clamp keeps the value inside int range before the cast.
    return static_cast<int>(std::clamp(std::ceil(picture * scale), -1e9, 1e9));
  };
  return draw::Rect{at(frame.left + dx), at(frame.top + dy), at(frame.right + dx), at(frame.bottom + dy)};
}

void DrawFrameOutline(draw::Bitmap& pane, const draw::Rect& rect, int thickness, int dash) {
  std::uint32_t* pixels = pane.MutablePixels();
  if (pixels == nullptr || rect.IsEmpty()) return;
  const int w = pane.Width(), h = pane.Height();
  dash = std::max(dash, 1);
  const auto put = [&](int x, int y, int along) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // The colour alternates with distance along the edge: with dash 4, positions 0 to 3 are black
    // and 4 to 7 are white.
    pixels[static_cast<std::size_t>(y) * w + x] = (along / dash) % 2 == 0 ? 0x000000u : 0xFFFFFFu;
  };
  // Thickness stays between 1 and half the shorter side, so opposite rings never cross; a 5x3
  // rectangle allows only 1.
  const int t = std::clamp(thickness, 1, std::max(1, std::min(rect.Width(), rect.Height()) / 2));
  // Clipped to the pane and a little beyond, so that a frame far larger
  // than the pane costs no more than the pane.
  const int left = std::max(rect.left, -t), right = std::min(rect.right, w + t);
  const int top = std::max(rect.top, -t), bottom = std::min(rect.bottom, h + t);
  for (int k = 0; k < t; ++k) {
    for (int x = left; x < right; ++x) {
      // A ring row or column is drawn only inside the clipped span; put still drops any pixel that
      // falls off the pane.
      if (rect.top + k >= top) put(x, rect.top + k, x - rect.left);
      if (rect.bottom - 1 - k < bottom) put(x, rect.bottom - 1 - k, x - rect.left);
    }
    for (int y = top; y < bottom; ++y) {
      if (rect.left + k >= left) put(rect.left + k, y, y - rect.top);
      if (rect.right - 1 - k < right) put(rect.right - 1 - k, y, y - rect.top);
    }
  }
}

}  // namespace compose
