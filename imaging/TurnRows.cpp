#include "imaging/TurnRows.h"

#include <algorithm>

#include "imaging/Warp.h"

namespace imaging {

TurnGeometry::TurnGeometry(const Pixel32* source_, int sourceWidth_, int sourceHeight_, Pixel32* dest_,
                           int destWidth_, int destHeight_, double cosine_, double sine_, Pixel32 background_)
    : source(source_),
      sourceWidth(sourceWidth_),
      sourceHeight(sourceHeight_),
      dest(dest_),
      destWidth(destWidth_),
      destHeight(destHeight_),
      cosine(cosine_),
      sine(sine_),
      background(background_),
      cxD(TurnCentre(destWidth_)),
      cyD(TurnCentre(destHeight_)),
      cxS(TurnCentre(sourceWidth_)),
      cyS(TurnCentre(sourceHeight_)) {
  const bool anyInside = sourceWidth_ >= 2 && sourceHeight_ >= 2;
  insideWidth = anyInside ? static_cast<unsigned>(sourceWidth_ - 1) : 0u;
  insideHeight = anyInside ? static_cast<unsigned>(sourceHeight_ - 1) : 0u;
}

Pixel32 BlendNeighbours(const Pixel32* source, int sourceWidth, int sourceHeight, double fx, double fy) {
  const std::size_t stride = static_cast<std::size_t>(sourceWidth);
  return BlendNeighboursOf(
      [source, stride](int x, int y) { return source[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]; },
      sourceWidth, sourceHeight, fx, fy);
}

namespace {

template <bool Weighted>
void Rows(const TurnGeometry& t, std::size_t firstRow, std::size_t endRow) {
  const double C = t.cosine;
  const double S = t.sine;
  for (std::size_t j = firstRow; j < endRow; ++j) {
    const int y = static_cast<int>(j) - t.cyD;
    double U = y * S - t.cxD * C;
    double V = y * C + t.cxD * S;
    Pixel32* out = t.dest + j * static_cast<std::size_t>(t.destWidth);
    for (int i = 0; i < t.destWidth; ++i) {
      U = U + C;
      V = V - S;
      const int sx = static_cast<int>(U) + t.cxS;
      const int sy = static_cast<int>(V) + t.cyS;
      if (static_cast<unsigned>(sx) < t.insideWidth && static_cast<unsigned>(sy) < t.insideHeight) {
        if constexpr (Weighted) {
          out[i] = BlendNeighbours(t.source, t.sourceWidth, t.sourceHeight, t.cxS + U, t.cyS + V);
        } else {
          out[i] = t.source[static_cast<std::size_t>(sy) * static_cast<std::size_t>(t.sourceWidth) + sx];
        }
      } else {
        out[i] = t.background;
      }
    }
  }
}

}  // namespace

void TurnRows(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow) {
  if (weighted) {
    Rows<true>(turn, firstRow, endRow);
  } else {
    Rows<false>(turn, firstRow, endRow);
  }
}

}  // namespace imaging
