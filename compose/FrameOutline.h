#pragma once
#include "compose/CompositeGeometry.h"
#include "draw/Bitmap.h"
#include "draw/Rect.h"

namespace compose {

// A rectangle of the full-size 3D picture (the saved picture's pixels) as
// it lies on a composite pane that shows the picture at `scale`: the pane
// has the second layer at its origin and the saved picture the first, so
// the rectangle is moved by the full-size placement before it is scaled.
// The inverse of the conversion a marked corner goes through (see
// MarkedRegionRect): each edge lands on the first pane pixel that converts
// back to it, so at scale 1 the two are the same pixels.
draw::Rect FrameOnPane(const draw::Rect& frame, double scale, const LayerPlacement& fullSize);

// A thin dashed outline on the rectangle's outermost ring, `thickness`
// pixels thick, dashes of `dash` pixels alternating black and white so
// that it shows on any picture. Drawn over the pane, never into a picture.
void DrawFrameOutline(draw::Bitmap& pane, const draw::Rect& rect, int thickness, int dash);

}  // namespace compose
