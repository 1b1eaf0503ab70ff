#pragma once
#include <cstddef>
#include <cstdint>

#include "compose/Alignment.h"
#include "draw/Color.h"
#include "draw/Rect.h"
#include "imaging/Pixel32.h"
#include "imaging/Warp.h"

namespace compose {

// How the first picture, through its rule, becomes the full-size 3D
// picture's first layer, one window of the layer at a time: the weighted
// turn (or the warp's map when there is more than a turn) with the face
// colour in the corners it adds, or the picture itself where nothing
// resamples. Every window comes out as that part of the whole layer, bit
// for bit, from only the part of the picture it reads.
class FirstLayerWindow {
 public:
  FirstLayerWindow(draw::Size picture, const Alignment& alignment, draw::COLORREF faceColor);

  // The layer's size (the full picture's).
  draw::Size LayerSize() const { return layer_; }
  // False where the layer is the picture itself, pixel for pixel.
  bool Resamples() const { return turned_ || warped_; }
  // The part of the picture a window of the layer reads.
  draw::Rect SourcePart(const draw::Rect& window) const;
  // The window (within the layer) into `out`, row by row `outStride` words
  // apart, from `held`: the picture's pixels of `part` through the layer's
  // rule, rows `heldStride` words apart. `part` holds SourcePart(window).
  void Make(const std::uint32_t* held, const draw::Rect& part, std::size_t heldStride, const draw::Rect& window,
            std::uint32_t* out, std::size_t outStride) const;

 private:
  draw::Size picture_;
  imaging::Warp warp_;
  draw::Size layer_;
  // The turn's own row walk for a pure turn, bit for bit; the warp's
  // inverse map for anything more (and for every window's footprint).
  imaging::WarpMap map_;
  bool warped_;
  double radians_;
  bool turned_;
  imaging::Pixel32 background_;
};

}  // namespace compose
