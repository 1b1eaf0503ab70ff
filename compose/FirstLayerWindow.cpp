/*
 * Builds the first layer one window at a time instead of whole. The constructor fixes the picture
 * size, the alignment's warp, the layer size that warp yields and its inverse map, and takes the
 * turn's radians and corner fill from a rotate filter. SourcePart tells a caller which picture
 * pixels to hold for a window. Make then writes the window from only those held pixels: it copies
 * rows when nothing resamples, and otherwise runs the turn or the warp over bands of rows in
 * parallel.
 */
#include "compose/FirstLayerWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/ParallelBands.h"
#include "imaging/RotateFilter.h"
#include "imaging/TurnRows.h"
#include "imaging/WarpFilter.h"

namespace compose {
namespace {

// As the whole-picture filters: a band per core once each gets this much.
constexpr std::size_t kPixelsPerBand = std::size_t{1} << 18;

// Turns the warp's width and height pair into the draw::Size the layer_ member holds.
draw::Size WarpedSizeOf(const imaging::Warp& warp, draw::Size picture) {
  const auto [w, h] = imaging::WarpedSize(warp, picture.width, picture.height);
  return draw::Size{w, h};
}

}  // namespace

FirstLayerWindow::FirstLayerWindow(draw::Size picture, const Alignment& alignment, draw::COLORREF faceColor)
    : picture_(picture),
      warp_(alignment.FirstWarp()),
      layer_(WarpedSizeOf(warp_, picture)),
      map_(warp_, picture.width, picture.height, layer_.width, layer_.height),
      warped_(!warp_.IsPureTurn()) {
  // The rotate filter is built only for its radians and fill, so the angle's conversion and the
  // face colour's pixel match the whole-picture turn's; zero radians counts as no turn.
  const imaging::CRotateFilter turn(alignment.angle, 1, faceColor);
  radians_ = turn.m_radians;
  turned_ = radians_ != 0.0;
  background_ = imaging::PixelOf(turn.m_fill);
}

draw::Rect FirstLayerWindow::SourcePart(const draw::Rect& window) const {
  // Without resampling, layer coordinates equal picture coordinates, so the part is the window
  // clipped to the picture.
  if (!Resamples()) return draw::IntersectRect(window, draw::Rect{0, 0, picture_.width, picture_.height});
  return imaging::SourceFootprint(map_, picture_, window);
}

void FirstLayerWindow::Make(const std::uint32_t* held, const draw::Rect& part, std::size_t heldStride,
                            const draw::Rect& window, std::uint32_t* out, std::size_t outStride) const {
  if (window.IsEmpty()) return;
  if (!Resamples()) {
    // The layer is the picture: the window's rows copied as they are held.
    for (int y = window.top; y < window.bottom; ++y) {
      // Held rows are indexed from part.top, and columns skip the window.left - part.left pixels
      // of part that lie left of the window, so part must contain the window.
      std::memcpy(out + static_cast<std::size_t>(y - window.top) * outStride,
                  held + static_cast<std::size_t>(y - part.top) * heldStride + (window.left - part.left),
                  static_cast<std::size_t>(window.Width()) * sizeof(std::uint32_t));
    }
    return;
  }
  imaging::TurnGeometry t(reinterpret_cast<const imaging::Pixel32*>(held), picture_.width, picture_.height,
                          reinterpret_cast<imaging::Pixel32*>(out), layer_.width, layer_.height, std::cos(radians_),
                          std::sin(radians_), background_);
  // Source and destination are sub-rectangles with their own strides, so the walk reads held as if
  // it were the whole picture and writes only the window.
  t.SetSourcePart(part.left, part.top, heldStride);
  t.SetDestWindow(window.left, window.right, window.top, outStride);
  const std::size_t top = static_cast<std::size_t>(window.top);
  // Each band gets at least about 2^18 pixels: a window 1024 wide gets 256 rows a band, and a
  // window wider than 2^18 still gets one row.
  const std::size_t minRows = std::max<std::size_t>(1, kPixelsPerBand / static_cast<std::size_t>(window.Width()));
  imaging::ForEachBand(static_cast<std::size_t>(window.Height()), minRows, [&](std::size_t first, std::size_t end) {
    // Band rows are offset by window.top to become layer rows; warped_ picks the inverse map, and
    // a pure turn keeps the turn's own row walk.
    if (warped_) {
      imaging::WarpRows(map_, t, true, top + first, top + end);
    } else {
      imaging::TurnWindowRows(t, true, top + first, top + end);
    }
  });
}

}  // namespace compose
