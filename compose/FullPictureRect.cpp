#include "compose/FullPictureRect.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "compose/LayerRules.h"
#include "imaging/PixelWords.h"
#include "imaging/RotateFilter.h"
#include "imaging/TurnRows.h"
#include "imaging/Warp.h"

namespace compose {
namespace {

using imaging::Pixel32;

Pixel32 PixelOfWord(std::uint32_t word) {
  Pixel32 p;
  imaging::StoreWord(&p, word);
  return p;
}

// Row `row` of the first layer, columns [begin, end): the picture through
// its rule, turned as the weighted turn does it. The turn's column steps
// accumulate along the row, so the columns before `begin` are stepped over
// (a few additions each) to reach the very source positions.
// `turn` holds the turn's sizes and centres (no arrays); null: no turn.
void FirstLayerRun(const draw::Bitmap& picture, const LayerRule& rule, const imaging::TurnGeometry* turn,
                   int row, int begin, int end, std::uint32_t* out) {
  if (turn == nullptr) {
    const std::uint32_t* in = picture.Row(row);
    for (int x = begin; x < end; ++x) out[x - begin] = rule(in[x]);
    return;
  }
  const imaging::TurnGeometry& t = *turn;
  const int w = picture.Width();
  const int h = picture.Height();
  const std::uint32_t* pixels = picture.Pixels();
  const auto fetch = [&](int x, int y) {
    return PixelOfWord(rule(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x]));
  };
  const std::uint32_t background = imaging::LoadWord(&t.background);
  const int y = row - t.cyD;
  double U = y * t.sine - t.cxD * t.cosine;
  double V = y * t.cosine + t.cxD * t.sine;
  for (int i = 0; i < end; ++i) {
    U = U + t.cosine;
    V = V - t.sine;
    if (i < begin) continue;
    const int sx = static_cast<int>(U) + t.cxS;
    const int sy = static_cast<int>(V) + t.cyS;
    if (static_cast<unsigned>(sx) < t.insideWidth && static_cast<unsigned>(sy) < t.insideHeight) {
      const Pixel32 p = imaging::BlendNeighboursOf(fetch, w, h, t.cxS + U, t.cyS + V);
      out[i - begin] = imaging::LoadWord(&p);
    } else {
      out[i - begin] = background;
    }
  }
}

// Row `row` of the first layer, columns [begin, end), for a warp that is
// more than a turn: each pixel's source from the warp's inverse map, blended
// as the weighted warp pass blends it (see imaging::CWarpFilter).
void WarpedLayerRun(const draw::Bitmap& picture, const LayerRule& rule, const imaging::WarpMap& map,
                    std::uint32_t background, int row, int begin, int end, std::uint32_t* out) {
  const int w = picture.Width();
  const int h = picture.Height();
  const std::uint32_t* pixels = picture.Pixels();
  const auto fetch = [&](int x, int y) {
    return PixelOfWord(rule(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x]));
  };
  const bool anyInside = w >= 2 && h >= 2;
  const unsigned insideWidth = anyInside ? static_cast<unsigned>(w - 1) : 0u;
  const unsigned insideHeight = anyInside ? static_cast<unsigned>(h - 1) : 0u;
  const int cxS = map.SourceCentreX(), cyS = map.SourceCentreY();
  for (int i = begin; i < end; ++i) {
    double u = 0, v = 0;
    const bool placed = map.SourceOffset(i, row, u, v) && u > -1e9 && u < 1e9 && v > -1e9 && v < 1e9;
    const int sx = placed ? static_cast<int>(u) + cxS : -1;
    const int sy = placed ? static_cast<int>(v) + cyS : -1;
    if (static_cast<unsigned>(sx) < insideWidth && static_cast<unsigned>(sy) < insideHeight) {
      const Pixel32 p = imaging::BlendNeighboursOf(fetch, w, h, cxS + u, cyS + v);
      out[i - begin] = imaging::LoadWord(&p);
    } else {
      out[i - begin] = background;
    }
  }
}

}  // namespace

FullPictureGeometry FullPictureGeometryOf(draw::Size firstPicture, const Alignment& alignment) {
  const auto [w, h] = imaging::WarpedSize(alignment.FirstWarp(), firstPicture.width, firstPicture.height);
  FullPictureGeometry g;
  g.size = draw::Size{w, h};
  const draw::Size grow = LayerGrowth(g.size, firstPicture, 1.0);
  g.placement = PlaceFirstLayer(alignment.shiftX, alignment.shiftY, 1.0, grow.width, grow.height);
  return g;
}

void CombineLayerRun(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, std::size_t n,
                     const LayerBlend& blend) {
  if (blend.mixer != nullptr) {
    if (blend.swap) std::swap(first, second);
    blend.mixer->MixRun(first, second, out, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = first[i] | second[i];
}

draw::OwnedBitmap RenderFullRect(const draw::Bitmap& first, const draw::Bitmap& second, const Alignment& alignment,
                                 draw::COLORREF faceColor, const draw::Rect& rect, const LayerBlend& blend) {
  if (rect.IsEmpty()) return nullptr;
  draw::OwnedBitmap out(draw::CreateBitmap(rect.Width(), rect.Height(), draw::Fill::Zeroed));
  if (out == nullptr) return nullptr;
  std::uint32_t* outPixels = out->MutablePixels();
  if (outPixels == nullptr) return nullptr;

  const FullPictureGeometry g = FullPictureGeometryOf(draw::Size{first.Width(), first.Height()}, alignment);
  const LayerPlacement& p = g.placement;
  const imaging::CRotateFilter turn(alignment.angle, 1, faceColor);
  const imaging::TurnGeometry geometry(nullptr, first.Width(), first.Height(), nullptr, g.size.width, g.size.height,
                                       std::cos(turn.m_radians), std::sin(turn.m_radians),
                                       imaging::PixelOf(turn.m_fill));
  const imaging::TurnGeometry* turned = turn.m_radians != 0.0 ? &geometry : nullptr;
  // A pure turn keeps the turn's own row walk, bit for bit; anything more
  // goes through the warp's inverse map.
  const imaging::Warp warp = alignment.FirstWarp();
  std::optional<imaging::WarpMap> warpMap;
  if (!warp.IsPureTurn()) warpMap.emplace(warp, first.Width(), first.Height(), g.size.width, g.size.height);
  const bool mixed = blend.mixer != nullptr;
  const LayerRule firstRule = LayerRuleOf(LayerSlot::kFirst, alignment, mixed);
  const LayerRule secondRule = LayerRuleOf(LayerSlot::kSecond, alignment, mixed);

  // The picture is the first layer; outside it the rectangle stays black.
  const int begin = std::max(rect.left, 0);
  const int end = std::min(rect.right, g.size.width);
  if (begin >= end) return out;
  const std::size_t n = static_cast<std::size_t>(end - begin);
  std::vector<std::uint32_t> firstRun(n);
  std::vector<std::uint32_t> secondRun(n);
  for (int row = std::max(rect.top, 0); row < std::min(rect.bottom, g.size.height); ++row) {
    if (warpMap) {
      WarpedLayerRun(first, firstRule, *warpMap, imaging::LoadWord(&geometry.background), row, begin, end,
                     firstRun.data());
    } else {
      FirstLayerRun(first, firstRule, turned, row, begin, end, firstRun.data());
    }
    // The second layer reaches picture pixel (x, y) from its pixel
    // (x - srcX + destX, y - srcY + destY), as the OR blit lays it.
    std::fill(secondRun.begin(), secondRun.end(), blend.mixer != nullptr ? blend.missingEye : 0u);
    const long long secondRow = static_cast<long long>(row) - p.srcY + p.destY;
    if (row >= p.srcY && secondRow < second.Height()) {
      const std::uint32_t* in = second.Row(static_cast<int>(secondRow));
      for (int x = std::max(begin, p.srcX); x < end; ++x) {
        const long long secondX = static_cast<long long>(x) - p.srcX + p.destX;
        if (secondX >= second.Width()) break;
        secondRun[static_cast<std::size_t>(x - begin)] = secondRule(in[secondX]);
      }
    }
    std::uint32_t* outRow = outPixels + static_cast<std::size_t>(row - rect.top) * rect.Width() + (begin - rect.left);
    CombineLayerRun(firstRun.data(), secondRun.data(), outRow, n, blend);
  }
  return out;
}

}  // namespace compose
