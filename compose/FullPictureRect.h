#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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

// The rows of `window` of the 3D picture: the first layer's pixels there
// (window.Width() a row) combined with the second layer, whose rows come
// from secondRow(r), the second picture's row r (r as SecondRowOf gives
// it), put through `secondRule` (null: they already were). Row y of the
// window goes to out + (y - window.top) * outStride.
template <typename SecondRow>
void CombineWindowRows(const std::uint32_t* firstLayer, const draw::Rect& window, const SecondRow& secondRow,
                       draw::Size second, const LayerRule* secondRule, const LayerPlacement& placement,
                       const LayerBlend& blend, std::uint32_t* out, std::size_t outStride) {
  const std::size_t n = static_cast<std::size_t>(window.Width());
  std::vector<std::uint32_t> secondRun(n);
  const std::uint32_t fill = blend.mixer != nullptr ? blend.missingEye : 0u;
  for (int row = window.top; row < window.bottom; ++row) {
    const int from = SecondRowOf(row, placement, second.height);
    SecondLayerRun(from >= 0 ? secondRow(from) : nullptr, second.width, secondRule, placement, window.left,
                   window.right, fill, secondRun.data());
    const std::size_t i = static_cast<std::size_t>(row - window.top);
    CombineLayerRun(firstLayer + i * n, secondRun.data(), out + i * outStride, n, blend);
  }
}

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
