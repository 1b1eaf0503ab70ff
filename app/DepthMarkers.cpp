/*
 * Draws the measured nearest and farthest points as outlined crosses. Each cross is two bars,
 * painted first in the outline colour and then, k pixels smaller on every side, in its own colour.
 */
#include "app/DepthMarkers.h"

#include <algorithm>
#include <cmath>

#include "draw/Paint.h"

namespace app {
namespace {

constexpr int kArm = 6;  // pixels from the centre to a cross's tip

// k: device pixels per logical pixel of the cross's drawing (1 or more).
void DrawCross(draw::Bitmap& pane, double x, double y, int k, draw::COLORREF colour, draw::COLORREF outline) {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  const int arm = kArm * k;
  // With k 2 the arm is 12, so the horizontal colour bar is 26 by 6 pixels and its outline 30 by
  // 10, leaving a 2-pixel rim.
  draw::FillSolidRect(pane, draw::Rect{cx - arm - k, cy - 2 * k, cx + arm + 2 * k, cy + 3 * k}, outline);
  draw::FillSolidRect(pane, draw::Rect{cx - 2 * k, cy - arm - k, cx + 3 * k, cy + arm + 2 * k}, outline);
  draw::FillSolidRect(pane, draw::Rect{cx - arm, cy - k, cx + arm + k, cy + 2 * k}, colour);
  draw::FillSolidRect(pane, draw::Rect{cx - k, cy - arm, cx + 2 * k, cy + arm + k}, colour);
}

}  // namespace

void DrawDepthMarkers(draw::Bitmap& pane, const align::PairEstimate& found, double scale, double deviceRatio) {
  constexpr draw::COLORREF kWhite = 0xFFFFFF;
  constexpr draw::COLORREF kBlack = 0x000000;
  // The ratio is rounded to a whole factor of at least 1: 1.5 gives 2, and any ratio under 0.5
  // still gives 1.
  const int k = std::max(1, static_cast<int>(std::lround(deviceRatio)));
  DrawCross(pane, found.farthest.x * scale, found.farthest.y * scale, k, kBlack, kWhite);
  DrawCross(pane, found.nearest.x * scale, found.nearest.y * scale, k, kWhite, kBlack);
}

}  // namespace app
