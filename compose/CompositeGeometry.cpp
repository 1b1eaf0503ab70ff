/*
 * Works out where the first layer lies over the second, combines the two layers either through an
 * AnaglyphMixer or through copy-then-OR blits, and turns corners marked on screen into a crop of
 * the full-size picture. The LayerPlacement that PlaceFirstLayer returns is what DrawLayersOnPane,
 * BlendSecondIntoFirst and MarkedRegionRect all read. One placement serves both frames: on screen
 * the second layer sits at the origin, while in the saved picture the first layer does.
 */
#include "compose/CompositeGeometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "imaging/Truncate.h"

namespace compose {

using imaging::TruncToInt;

draw::Size LayerGrowth(draw::Size layer, draw::Size picture, double scale) {
  return draw::Size{TruncToInt(layer.width - picture.width * scale), TruncToInt(layer.height - picture.height * scale)};
}

LayerPlacement PlaceFirstLayer(int shiftX, int shiftY, double scale, int growX, int growY) {
  // growX / 2 is integer division, so an odd growth of 7 takes off 3. Example: shiftX 40, scale
  // 0.5, growX 10 gives posX = 20 - 5 = 15, so destX 15 and srcX 0. Shift -10 at scale 1 with
  // growX 6 gives -13, so destX 0 and srcX 13.
  const int posX = TruncToInt(shiftX * scale - (growX / 2));
  const int posY = TruncToInt(shiftY * scale - (growY / 2));
  LayerPlacement p;
  p.destX = posX > 0 ? posX : 0;
  p.srcX = posX > 0 ? 0 : -posX;
  p.destY = posY > 0 ? posY : 0;
  p.srcY = posY > 0 ? 0 : -posY;
  return p;
}

namespace {

// Mixes two layers into `out`, each given by where its origin lies there.
void Mix(draw::Bitmap& out, PlacedLayer first, PlacedLayer second, const LayerBlend& blend) {
  // The swap changes which layer reaches the mixer's left (red-eye) side. Each layer keeps its own
  // origin.
  if (blend.swap) std::swap(first, second);
  MixAnaglyph(out, first, second, *blend.mixer);
}

}  // namespace

void DrawLayersOnPane(draw::Bitmap& pane, const draw::Bitmap* first, const draw::Bitmap* second,
                      const LayerPlacement& p, const LayerBlend& blend) {
  const int paneW = pane.Width();
  const int paneH = pane.Height();
  if (blend.mixer != nullptr) {
    // The second layer lies at the pane's origin, so the first lies at destX - srcX. With destX 0
    // and srcX 13, its origin is at x = -13.
    Mix(pane, PlacedLayer{first, p.destX - p.srcX, p.destY - p.srcY, blend.missingEye},
        PlacedLayer{second, 0, 0, blend.missingEye}, blend);
  } else {
    // The blits clip to both pictures: the extents may reach beyond either.
    if (first != nullptr) {
      draw::BitBltCopy(pane, p.destX, p.destY, paneW - p.destX, paneH - p.destY, *first, p.srcX, p.srcY);
    }
    if (second != nullptr) draw::BitBltOr(pane, 0, 0, paneW, paneH, *second, 0, 0);
  }
  draw::Surface surface(pane);
  DrawPaneFrame(surface, draw::Rect{0, 0, paneW, paneH});
}

void BlendSecondIntoFirst(draw::Bitmap& whole, const draw::Bitmap& second, const LayerPlacement& p,
                          const LayerBlend& blend) {
  // Here the whole picture is the first layer at (0, 0), so the second layer's origin is the
  // placement taken the other way: srcX - destX.
  if (blend.mixer != nullptr) {
    // The first layer covers the whole picture, so every pixel is mixed.
    Mix(whole, PlacedLayer{&whole, 0, 0},
        PlacedLayer{&second, p.srcX - p.destX, p.srcY - p.destY, blend.missingEye}, blend);
    return;
  }
  // Second-layer pixel (destX, destY) lands on whole-picture pixel (srcX, srcY). The oversized
  // extent is clipped by the blit.
  draw::BitBltOr(whole, p.srcX, p.srcY, whole.Width(), whole.Height(), second, p.destX, p.destY);
}

MarkedRect MarkedRegionRect(const MarkedCorners& c, double screenScale, const LayerPlacement& p) {
  const double inv = 1.0 / screenScale;
  const int leftX = std::min(c.x1, c.x2);
  const int topY = std::min(c.y1, c.y2);
  // The spans are taken in 64 bits, so that max minus min of two ints cannot overflow.
  const std::int64_t spanX = std::int64_t{std::max(c.x1, c.x2)} - leftX;
  const std::int64_t spanY = std::int64_t{std::max(c.y1, c.y2)} - topY;
  MarkedRect r;
  r.width = TruncToInt(static_cast<double>(spanX) * inv);
  r.height = TruncToInt(static_cast<double>(spanY) * inv);
  // The corner is scaled to full size and then moved from the second layer's frame into the
  // first's. Example: leftX 50 at screen scale 0.5 gives 100. With destX 30 and srcX 0, that makes
  // x 70.
  r.x = std::int64_t{TruncToInt(leftX * inv)} - p.destX + p.srcX;
  r.y = std::int64_t{TruncToInt(topY * inv)} - p.destY + p.srcY;
  return r;
}

draw::HBITMAP CropMarkedRegion(const draw::Bitmap& whole, const MarkedCorners& c, double screenScale,
                               const LayerPlacement& p) {
  const MarkedRect r = MarkedRegionRect(c, screenScale, p);
  // Crop pixels outside the 3D picture keep the new picture's black.
  draw::HBITMAP crop = draw::CreateBitmap(r.width, r.height, draw::Fill::Zeroed);
  // The crop could not be made, so there is nothing to return.
  if (crop == nullptr) return nullptr;
  // An origin outside int's range cannot be given to the blit, so the crop comes back all zeroed.
  if (r.x < INT32_MIN || r.x > INT32_MAX || r.y < INT32_MIN || r.y > INT32_MAX) return crop;
  draw::BitBltCopy(*crop, 0, 0, r.width, r.height, whole, static_cast<int>(r.x), static_cast<int>(r.y));
  return crop;
}

void DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect) {
  // Each line leaves out its end point, so the four lines close the
  // rectangle's outermost ring exactly.
  surface.MoveTo(rect.left, rect.top);
  surface.LineTo(rect.left, rect.bottom - 1);
  surface.LineTo(rect.right - 1, rect.bottom - 1);
  surface.LineTo(rect.right - 1, rect.top);
  surface.LineTo(rect.left, rect.top);
}

}  // namespace compose
