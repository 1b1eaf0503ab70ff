#include "app/DepthMarkers.h"

#include <cmath>

#include "draw/Paint.h"

namespace app {
namespace {

constexpr int kArm = 6;  // pixels from the centre to a cross's tip

void DrawCross(draw::Bitmap& pane, double x, double y, draw::COLORREF colour, draw::COLORREF outline) {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  draw::FillSolidRect(pane, draw::Rect{cx - kArm - 1, cy - 2, cx + kArm + 2, cy + 3}, outline);
  draw::FillSolidRect(pane, draw::Rect{cx - 2, cy - kArm - 1, cx + 3, cy + kArm + 2}, outline);
  draw::FillSolidRect(pane, draw::Rect{cx - kArm, cy - 1, cx + kArm + 1, cy + 2}, colour);
  draw::FillSolidRect(pane, draw::Rect{cx - 1, cy - kArm, cx + 2, cy + kArm + 1}, colour);
}

}  // namespace

void DrawDepthMarkers(draw::Bitmap& pane, const align::PairEstimate& found, double scale) {
  constexpr draw::COLORREF kWhite = 0xFFFFFF;
  constexpr draw::COLORREF kBlack = 0x000000;
  DrawCross(pane, found.farthest.x * scale, found.farthest.y * scale, kBlack, kWhite);
  DrawCross(pane, found.nearest.x * scale, found.nearest.y * scale, kWhite, kBlack);
}

}  // namespace app
