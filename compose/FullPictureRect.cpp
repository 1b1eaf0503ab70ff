/*
 * Computes any rectangle of the full-size 3D picture without building the whole picture. The
 * geometry function gives the first layer's warped size and where it lies over the second picture.
 * RenderFullRect holds only the picture pixels the window reads and applies the first layer's rule
 * to them. It then makes the first layer's window and hands it, with the second picture's rows, to
 * CombineWindowRows. The per-row helpers here map a layer row to a second-picture row, build a run
 * of the second layer and blend two runs.
 */
#include "compose/FullPictureRect.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "compose/FirstLayerWindow.h"
#include "compose/LayerRules.h"
#include "imaging/Warp.h"

namespace compose {

FullPictureGeometry FullPictureGeometryOf(draw::Size firstPicture, const Alignment& alignment) {
  const auto [w, h] = imaging::WarpedSize(alignment.FirstWarp(), firstPicture.width, firstPicture.height);
  FullPictureGeometry g;
  g.size = draw::Size{w, h};
  // At scale 1 the growth is how much the warp enlarged the layer over the picture; it and the
  // alignment's shift decide the placement.
  const draw::Size grow = LayerGrowth(g.size, firstPicture, 1.0);
  g.placement = PlaceFirstLayer(alignment.shiftX, alignment.shiftY, 1.0, grow.width, grow.height);
  return g;
}

void CombineLayerRun(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, std::size_t n,
                     const LayerBlend& blend) {
  // With a mixer, swap exchanges which run is passed as the mixer's first input; without a mixer,
  // the layers are ORed pixel by pixel.
  if (blend.mixer != nullptr) {
    if (blend.swap) std::swap(first, second);
    blend.mixer->MixRun(first, second, out, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = first[i] | second[i];
}

void SecondLayerRun(const std::uint32_t* secondRow, int secondWidth, const LayerRule* rule, const LayerPlacement& p,
                    int begin, int end, std::uint32_t fill, std::uint32_t* out) {
  // The run is prefilled so that columns with no second-picture pixel, or the whole run when there
  // is no row, keep the fill.
  std::fill(out, out + (end - begin), fill);
  if (secondRow == nullptr) return;
  const int from = std::max(begin, p.srcX);
  // Second-picture column c shows at layer column c + srcX - destX, so width 100, srcX 5 and destX
  // 0 cover columns 5 to 104; long long keeps the sum from overflowing.
  const int last = static_cast<int>(std::min<long long>(end, static_cast<long long>(secondWidth) + p.srcX - p.destX));
  if (from >= last) return;
  const std::uint32_t* in = secondRow + (from - p.srcX + p.destX);
  // With a rule, each pixel is passed through it; with a null rule, the pixels are copied
  // unchanged.
  if (rule != nullptr) {
    std::transform(in, in + (last - from), out + (from - begin), [rule](std::uint32_t w) { return (*rule)(w); });
  } else {
    std::copy(in, in + (last - from), out + (from - begin));
  }
}

int SecondRowOf(int row, const LayerPlacement& p, int secondHeight) {
  // The same mapping runs down the rows: with srcY 5, row 3 lies above the second picture and
  // gives -1; with srcY 0 and destY 2, row 3 reads second row 5.
  const long long secondRow = static_cast<long long>(row) - p.srcY + p.destY;
  return row >= p.srcY && secondRow < secondHeight ? static_cast<int>(secondRow) : -1;
}

draw::OwnedBitmap RenderFullRect(const draw::Bitmap& first, const draw::Bitmap& second, const Alignment& alignment,
                                 draw::COLORREF faceColor, const draw::Rect& rect, const LayerBlend& blend) {
  if (rect.IsEmpty()) return nullptr;
  // The bitmap starts zeroed so that everything outside the picture comes out black.
  draw::OwnedBitmap out(draw::CreateBitmap(rect.Width(), rect.Height(), draw::Fill::Zeroed));
  if (out == nullptr) return nullptr;
  std::uint32_t* outPixels = out->MutablePixels();
  if (outPixels == nullptr) return nullptr;

  const draw::Size firstSize{first.Width(), first.Height()};
  const FullPictureGeometry g = FullPictureGeometryOf(firstSize, alignment);
  // The picture is the first layer; outside it the rectangle stays black.
  const draw::Rect window = draw::IntersectRect(rect, draw::Rect{0, 0, g.size.width, g.size.height});
  if (window.IsEmpty()) return out;
  const bool mixed = blend.mixer != nullptr;

  // The first layer's window, from only the picture's pixels it reads, put
  // through the rule once each.
  const FirstLayerWindow layer(firstSize, alignment, faceColor);
  // Only the window's footprint is copied, so a small rectangle of a large picture holds few
  // pixels.
  const draw::Rect part = layer.SourcePart(window);
  const std::size_t partWidth = static_cast<std::size_t>(std::max(part.Width(), 0));
  std::vector<std::uint32_t> held(partWidth * static_cast<std::size_t>(std::max(part.Height(), 0)));
  for (int y = part.top; y < part.bottom; ++y) {
    std::copy_n(first.Row(y) + part.left, partWidth, held.data() + static_cast<std::size_t>(y - part.top) * partWidth);
  }
  // The rule runs in place on the held copy and leaves first untouched; if the rule fails, the
  // render returns null.
  if (!held.empty() && !ApplyRuleInPlace(held.data(), part.Width(), part.Height(),
                                         LayerRuleOf(LayerSlot::kFirst, alignment, mixed))) {
    return nullptr;
  }
  const std::size_t n = static_cast<std::size_t>(window.Width());
  std::vector<std::uint32_t> firstLayer(n * static_cast<std::size_t>(window.Height()));
  // firstLayer is packed tightly, with a stride equal to the window's width.
  layer.Make(held.data(), part, partWidth, window, firstLayer.data(), n);

  const LayerRule secondRule = LayerRuleOf(LayerSlot::kSecond, alignment, mixed);
  const std::size_t outStride = static_cast<std::size_t>(rect.Width());
  // Output starts at the window's offset within rect, using rect's stride, so the black margin
  // stays untouched; second-picture rows are fetched by the callback only as they are needed.
  CombineWindowRows(firstLayer.data(), window, [&](int r) { return second.Row(r); },
                    draw::Size{second.Width(), second.Height()}, &secondRule, g.placement, blend,
                    outPixels + static_cast<std::size_t>(window.top - rect.top) * outStride + (window.left - rect.left),
                    outStride);
  return out;
}

}  // namespace compose
