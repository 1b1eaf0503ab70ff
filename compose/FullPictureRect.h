#pragma once
#include <cstddef>
#include <cstdint>

#include "compose/Alignment.h"
#include "compose/CompositeGeometry.h"
#include "compose/LayerRules.h"
#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "draw/Rect.h"

namespace compose {

// The full-size 3D picture's frame: its size (the turned first layer's) and
// where the first layer lies over the second, as the save pass places them.
struct FullPictureGeometry {
  draw::Size size;
  LayerPlacement placement;
};
FullPictureGeometry FullPictureGeometryOf(draw::Size firstPicture, const Alignment& alignment);

// The two layers' pixels of one run of the 3D picture, combined into the
// picture's (a layer that does not reach a pixel gives 0 there): the colour
// composition ORs them, a mixed mode mixes them, the red eye's on the left.
void CombineLayerRun(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, std::size_t n,
                     const LayerBlend& blend);

// The second layer over columns [begin, end) of one row of the 3D picture,
// from `secondRow`, the second picture's row the layer lays there (null
// when the layer does not reach the row), put through `rule` (null: it
// already was), `fill` where it does not reach: picture pixel (x, y) is
// the second picture's (x - srcX + destX, y - srcY + destY), as the OR
// blit lays it.
void SecondLayerRun(const std::uint32_t* secondRow, int secondWidth, const LayerRule* rule,
                    const LayerPlacement& placement, int begin, int end, std::uint32_t fill, std::uint32_t* out);
// The second picture's row the layer lays on row `row` of the 3D picture:
// -1 where it lays none.
int SecondRowOf(int row, const LayerPlacement& placement, int secondHeight);

// A rectangle, in the saved picture's coordinates, of the full-size 3D
// picture exactly as the save pass computes it (grey, channels, the weighted
// turn with the face colour in its corners, the layers blended as `blend`
// says: ORed for the colour mode, mixed in full colour otherwise);
// pixels outside the picture are black, as a crop leaves them. Only the
// rectangle's pixels are computed. Null when the rectangle has no area or
// cannot be made.
draw::OwnedBitmap RenderFullRect(const draw::Bitmap& first, const draw::Bitmap& second, const Alignment& alignment,
                                 draw::COLORREF faceColor, const draw::Rect& rect, const LayerBlend& blend = {});

}  // namespace compose
