/*
 * Maps a pointer position over a rectangle's outline to the grip it takes, a grip to its pointer
 * shape, and a drag of that grip to a new rectangle. GripAt decides which edges the pointer lies
 * near. EdgesOf turns a grip into the sides it moves, and both GrippedWithin and DraggedFrame use
 * it. Clamped adds a drag offset in 64 bits before clamping, so a large dx or dy cannot overflow
 * int.
 */
#include "app/FrameGrip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace app {
namespace {

// The sides a grip moves; a corner sets two of them.
struct Edges {
  bool left = false, right = false, top = false, bottom = false;
};

Edges EdgesOf(FrameGrip grip) {
  switch (grip) {
    case FrameGrip::kLeft: return {true, false, false, false};
    case FrameGrip::kRight: return {false, true, false, false};
    case FrameGrip::kTop: return {false, false, true, false};
    case FrameGrip::kBottom: return {false, false, false, true};
    case FrameGrip::kTopLeft: return {true, false, true, false};
    case FrameGrip::kTopRight: return {false, true, true, false};
    case FrameGrip::kBottomLeft: return {true, false, false, true};
    case FrameGrip::kBottomRight: return {false, true, false, true};
    // kNone and kInside move no side, so the per-edge steps in GrippedWithin and DraggedFrame
    // leave those sides as they are.
    default: return {};
  }
}

// A moved coordinate kept within [low, high].
int Clamped(std::int64_t value, int low, int high) {
  // std::max(low, high) keeps the range ordered when high falls below low, which std::clamp
  // requires; the result then pins to low, e.g. low 10, high 5 gives 10.
  return static_cast<int>(std::clamp<std::int64_t>(value, low, std::max(low, high)));
}

}  // namespace

FrameGrip GripAt(const draw::Rect& outline, int x, int y, int reach) {
  if (outline.IsEmpty()) return FrameGrip::kNone;
  // The last pixels of the outline are right - 1 and bottom - 1.
  const int dl = std::abs(x - outline.left), dr = std::abs(x - (outline.right - 1));
  const int dt = std::abs(y - outline.top), db = std::abs(y - (outline.bottom - 1));
  const bool acrossX = x >= outline.left - reach && x <= outline.right - 1 + reach;
  const bool acrossY = y >= outline.top - reach && y <= outline.bottom - 1 + reach;
  // Farther than reach beyond the outline on any side grips nothing.
  if (!acrossX || !acrossY) return FrameGrip::kNone;
  // A tie between opposite edges goes to left or top (<= against <): outline 10..13, reach 4, x 11
  // gives dl 1, dr 1, so left.
  const bool left = dl <= reach && dl <= dr, right = dr <= reach && dr < dl;
  const bool top = dt <= reach && dt <= db, bottom = db <= reach && db < dt;
  if (top && left) return FrameGrip::kTopLeft;
  if (top && right) return FrameGrip::kTopRight;
  if (bottom && left) return FrameGrip::kBottomLeft;
  if (bottom && right) return FrameGrip::kBottomRight;
  if (left) return FrameGrip::kLeft;
  if (right) return FrameGrip::kRight;
  if (top) return FrameGrip::kTop;
  if (bottom) return FrameGrip::kBottom;
  return draw::PtInRect(outline, x, y) ? FrameGrip::kInside : FrameGrip::kNone;
}

PointerShape ShapeOf(FrameGrip grip) {
  switch (grip) {
    case FrameGrip::kLeft:
    case FrameGrip::kRight: return PointerShape::kSizeHorizontal;
    case FrameGrip::kTop:
    case FrameGrip::kBottom: return PointerShape::kSizeVertical;
    case FrameGrip::kTopLeft:
    case FrameGrip::kBottomRight: return PointerShape::kSizeTopLeft;
    case FrameGrip::kTopRight:
    case FrameGrip::kBottomLeft: return PointerShape::kSizeTopRight;
    case FrameGrip::kInside: return PointerShape::kMove;
    case FrameGrip::kNone: break;
  }
  return PointerShape::kArrow;
}

draw::Rect GrippedWithin(const draw::Rect& frame, FrameGrip grip, const draw::Rect& visible) {
  const Edges e = EdgesOf(grip);
  draw::Rect r = frame;
  // The upper bound stays one pixel before right; the max keeps the clamp's bounds ordered when
  // right - 1 lies left of visible.left.
  if (e.left) r.left = std::clamp(r.left, visible.left, std::max(visible.left, r.right - 1));
  if (e.right) r.right = std::clamp(r.right, std::min(visible.right, r.left + 1), visible.right);
  if (e.top) r.top = std::clamp(r.top, visible.top, std::max(visible.top, r.bottom - 1));
  if (e.bottom) r.bottom = std::clamp(r.bottom, std::min(visible.bottom, r.top + 1), visible.bottom);
  return r;
}

draw::Rect DraggedFrame(const draw::Rect& start, FrameGrip grip, int dx, int dy, const draw::Rect& bounds,
                        int minSide) {
  // With no room to drag in, the frame stays as it started.
  if (bounds.IsEmpty()) return start;
  draw::Rect r = draw::IntersectRect(start, bounds);
  // A start wholly outside bounds is replaced by bounds itself.
  if (r.IsEmpty()) r = bounds;
  if (grip == FrameGrip::kInside) {
    const int w = r.Width(), h = r.Height();
    // E.g. bounds 0..100, w 30, left 50, dx 40: 90 clamps to 70, so the right edge lands on 100.
    r.left = Clamped(std::int64_t{r.left} + dx, bounds.left, bounds.right - w);
    r.top = Clamped(std::int64_t{r.top} + dy, bounds.top, bounds.bottom - h);
    return draw::Rect{r.left, r.top, r.left + w, r.top + h};
  }
  // The least side is capped by bounds, so a frame can always be at least that size inside it.
  const int minW = std::min(minSide, bounds.Width()), minH = std::min(minSide, bounds.Height());
  const Edges e = EdgesOf(grip);
  // Each moved edge stops minW or minH short of the opposite one and never leaves bounds.
  if (e.left) r.left = Clamped(std::int64_t{r.left} + dx, bounds.left, r.right - minW);
  if (e.right) r.right = Clamped(std::int64_t{r.right} + dx, r.left + minW, bounds.right);
  if (e.top) r.top = Clamped(std::int64_t{r.top} + dy, bounds.top, r.bottom - minH);
  if (e.bottom) r.bottom = Clamped(std::int64_t{r.bottom} + dy, r.top + minH, bounds.bottom);
  // A start already narrower than the least size grows to it inside bounds.
  if (r.Width() < minW) r.right = std::min(bounds.right, r.left + minW), r.left = r.right - minW;
  if (r.Height() < minH) r.bottom = std::min(bounds.bottom, r.top + minH), r.top = r.bottom - minH;
  return r;
}

}  // namespace app
