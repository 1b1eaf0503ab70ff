#pragma once
#include <cstdint>

#include "compose/AnaglyphMixer.h"
#include "draw/Bitmap.h"
#include "draw/Paint.h"
#include "draw/Rect.h"

namespace compose {

// Where the first layer lies over the second: first-layer pixel (x, y) lies
// over second-layer pixel (x + destX - srcX, y + destY - srcY). Per axis at
// most one of dest and src is non-zero, and neither is negative. On screen
// the second layer lies at the pane's origin; in the saved picture the
// first layer does.
struct LayerPlacement {
  int destX = 0;
  int destY = 0;
  int srcX = 0;
  int srcY = 0;
  bool operator==(const LayerPlacement&) const = default;
};

// What one composite pass leaves for the next: a shift re-places the layers
// with the scale and growth of their last build, and a crop converts the
// marked corners with the scale of the last picture drawn on screen.
struct CompositeRecord {
  double compositeScale = 1.0;  // the scale the layers were last built at
  double screenScale = 1.0;     // the scale of the last 3D picture on screen
  int layerGrowX = 0;           // how much larger the turned first layer came
  int layerGrowY = 0;           // out than the scaled first picture
  LayerPlacement placement;
};

// The turn's growth of a layer over the picture at `scale`, each side
// computed in double and truncated toward zero (negative when the turned
// bounding box is the smaller).
draw::Size LayerGrowth(draw::Size layer, draw::Size picture, double scale);

// The user's shift at the layers' scale, less half the turn's growth, so
// that the turned layer stays centred where the unturned picture lay.
LayerPlacement PlaceFirstLayer(int shiftX, int shiftY, double scale, int growX, int growY);

// How the two layers become one picture. Without a mixer it is the colour
// anaglyph: the layers were split into their channels and are ORed, the
// first copied in first. With one, the layers are in full colour and every
// pixel either covers is mixed, the layer going to the red eye (the first,
// the second when swapped) on the left. Where only one eye sees the
// picture, the other sees `missingEye`: the window's face, as it shows
// through the colour anaglyph's OR, so that one-eye strips look alike in
// every mode.
struct LayerBlend {
  const AnaglyphMixer* mixer = nullptr;
  bool swap = false;
  std::uint32_t missingEye = 0;  // a pixel word
};

// The screen's 3D picture over the erased pane: the first layer at its
// place, the second at the origin (either may be missing), then the pane's
// frame.
void DrawLayersOnPane(draw::Bitmap& pane, const draw::Bitmap* first, const draw::Bitmap* second,
                      const LayerPlacement& placement, const LayerBlend& blend = {});

// The saved 3D picture, made in the whole first layer: the second layer
// blended in at its place.
void BlendSecondIntoFirst(draw::Bitmap& whole, const draw::Bitmap& second, const LayerPlacement& placement,
                          const LayerBlend& blend = {});

// Two corners marked on the composite pane, in any order.
struct MarkedCorners {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// The marked rectangle in the full-size 3D picture's coordinates: the
// corners converted from the screen's scale, moved by the full-size
// placement. Its origin may lie beyond an int's range.
struct MarkedRect {
  std::int64_t x = 0;
  std::int64_t y = 0;
  int width = 0;
  int height = 0;
};
MarkedRect MarkedRegionRect(const MarkedCorners& corners, double screenScale, const LayerPlacement& placement);

// The marked rectangle of the full-size 3D picture: the corners converted
// from the screen's scale, moved by the full-size placement (the screen has
// the second layer at its origin, the saved picture the first). Pixels
// outside the picture are black. nullptr when the rectangle has no area or
// cannot be made.
draw::HBITMAP CropMarkedRegion(const draw::Bitmap& whole, const MarkedCorners& corners, double screenScale,
                               const LayerPlacement& placement);

// A one-pixel black frame on the rectangle's outermost ring.
void DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect);

}  // namespace compose
