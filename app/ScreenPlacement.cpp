#include "app/ScreenPlacement.h"

#include <algorithm>

namespace app {
namespace {

// One axis: after the pointer, else before it, else as far in as it goes.
int Along(int low, int high, int pointer, int extent, int gap) {
  int start = pointer + gap;
  if (start + extent > high) start = pointer - gap - extent;
  if (start < low) start = std::max(low, std::min(pointer + gap, high - extent));
  return start;
}

// One axis of a frame: its extent cut to the area's, its start inside.
void Inside(int low, int high, int& start, int& extent) {
  extent = std::min(extent, high - low);
  start = std::clamp(start, low, high - extent);
}

}  // namespace

draw::Rect LoupeRect(const draw::Rect& screen, int pointerX, int pointerY, draw::Size size, int gap) {
  const int left = Along(screen.left, screen.right, pointerX, size.width, gap);
  const int top = Along(screen.top, screen.bottom, pointerY, size.height, gap);
  return draw::Rect{left, top, left + size.width, top + size.height};
}

draw::Rect FrameOnScreen(const draw::Rect& frame, const draw::Rect& screen) {
  int left = frame.left, width = frame.Width(), top = frame.top, height = frame.Height();
  Inside(screen.left, screen.right, left, width);
  Inside(screen.top, screen.bottom, top, height);
  return draw::Rect{left, top, left + width, top + height};
}

}  // namespace app
