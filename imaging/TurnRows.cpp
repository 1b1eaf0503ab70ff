/*
 * Maps each destination pixel of a turn back to a source position and writes the source pixel
 * there, a blend of its neighbours, or the background. TurnGeometry fixes the centres and inside
 * limits once, and SetDestWindow and SetSourcePart let a run cover a window of the destination and
 * a part of the source. TurnWindowRows gives the rows first to the eight-lane loop, then to the
 * four-lane one, and the one-pixel Rows finishes the rest, each returning the first row it left
 * undone.
 */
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
  // Width or height under 2 gives inside limits of 0, so the unsigned test in Rows fails for every
  // position and every pixel is the background.
  const bool anyInside = sourceWidth_ >= 2 && sourceHeight_ >= 2;
  insideWidth = anyInside ? static_cast<unsigned>(sourceWidth_ - 1) : 0u;
  insideHeight = anyInside ? static_cast<unsigned>(sourceHeight_ - 1) : 0u;
  // Negative sizes are clamped to 0 so the strides never wrap.
  SetDestWindow(0, destWidth_, 0, static_cast<std::size_t>(std::max(destWidth_, 0)));
  SetSourcePart(0, 0, static_cast<std::size_t>(std::max(sourceWidth_, 0)));
}

void TurnGeometry::SetDestWindow(int left, int right, int top, std::size_t stride) {
  destLeft = left;
  destRight = right;
  destTop = top;
  destStride = stride;
}

void TurnGeometry::SetSourcePart(int left, int top, std::size_t stride) {
  sourceLeft = left;
  sourceTop = top;
  sourceStride = stride;
}

Pixel32 BlendNeighbours(const Pixel32* source, int sourceWidth, int sourceHeight, double fx, double fy) {
  const std::size_t stride = static_cast<std::size_t>(sourceWidth);
  return BlendNeighboursOf(
      [source, stride](int x, int y) { return source[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]; },
      sourceWidth, sourceHeight, fx, fy);
}

Pixel32 BlendNeighbours(const TurnGeometry& t, double fx, double fy) {
  return BlendNeighboursOf([&t](int x, int y) { return t.source[t.SourceIndex(x, y)]; }, t.sourceWidth,
                           t.sourceHeight, fx, fy);
}

namespace {

template <bool Weighted>
void Rows(const TurnGeometry& t, std::size_t firstRow, std::size_t endRow) {
  const double C = t.cosine;
  const double S = t.sine;
  for (std::size_t j = firstRow; j < endRow; ++j) {
    const int y = static_cast<int>(j) - t.cyD;
    // Example: with C = 1, S = 0 and cxD = 3, U starts at -3 and column 0 samples U = -2.
    double U = y * S - t.cxD * C;
    double V = y * C + t.cxD * S;
    // The column steps accumulate along the row: the columns before the
    // window are stepped over to reach the very same positions.
    for (int i = 0; i < t.destLeft; ++i) {
      U = U + C;
      V = V - S;
    }
    Pixel32* out = t.DestRow(j);
    for (int i = t.destLeft; i < t.destRight; ++i) {
      U = U + C;
      V = V - S;
      // The int cast truncates toward zero, so U = -0.5 and U = 0.5 both give column cxS.
      const int sx = static_cast<int>(U) + t.cxS;
      const int sy = static_cast<int>(V) + t.cyS;
      // A negative sx or sy becomes a huge unsigned value, so one comparison per axis checks both
      // ends.
      if (static_cast<unsigned>(sx) < t.insideWidth && static_cast<unsigned>(sy) < t.insideHeight) {
        if constexpr (Weighted) {
          // The fractional position cxS + U is passed, not sx, and it can be slightly negative
          // (cxS = 2, U = -2.5 gives sx = 0 but fx = -0.5), which BlendNeighboursOf answers with
          // the clamped pixel.
          out[i - t.destLeft] = BlendNeighbours(t, t.cxS + U, t.cyS + V);
        } else {
          out[i - t.destLeft] = t.source[t.SourceIndex(sx, sy)];
        }
      } else {
        out[i - t.destLeft] = t.background;
      }
    }
  }
}

}  // namespace

void TurnWindowRows(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow) {
  // Each vector loop returns the first row it did not do, so the next loop starts there and no row
  // is done twice.
  firstRow = TurnRowsEight(turn, weighted, firstRow, endRow);
  TurnRows(turn, weighted, TurnRowsWide(turn, weighted, firstRow, endRow), endRow);
}

void TurnRows(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow) {
  // The choice is made once per call as a template argument, so the pixel loop has no branch on
  // it.
  if (weighted) {
    Rows<true>(turn, firstRow, endRow);
  } else {
    Rows<false>(turn, firstRow, endRow);
  }
}

}  // namespace imaging
