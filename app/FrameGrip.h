#pragma once
#include "draw/Rect.h"

namespace app {

// What a pointer over the saved frame's outline takes hold of: an edge, a
// corner (two edges at once), or the inside, which moves the frame whole.
enum class FrameGrip { kNone, kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kInside };

// The pointer's shape over a grip: size arrows over the edges and corners,
// the move cross inside, the plain arrow elsewhere.
enum class PointerShape { kArrow, kSizeHorizontal, kSizeVertical, kSizeTopLeft, kSizeTopRight, kMove };

// The grip of an outline (pane coordinates, right and bottom exclusive) at
// (x, y): an edge within `reach` pixels of the pointer, a corner where two
// are, the nearer where opposite edges both are; the inside elsewhere
// within it; none outside.
FrameGrip GripAt(const draw::Rect& outline, int x, int y, int reach);

PointerShape ShapeOf(FrameGrip grip);

// A frame whose gripped edges are brought inside `visible`: an edge that
// lies beyond the pane is taken hold of at the pane's border.
draw::Rect GrippedWithin(const draw::Rect& frame, FrameGrip grip, const draw::Rect& visible);

// A frame after its grip was dragged by (dx, dy) pixels: the gripped edges
// move, each kept inside `bounds` and at least `minSide` from the edge
// opposite it (or all of bounds, when that is narrower); the inside moves
// the frame whole, kept inside bounds at its size.
draw::Rect DraggedFrame(const draw::Rect& start, FrameGrip grip, int dx, int dy, const draw::Rect& bounds,
                        int minSide);

}  // namespace app
