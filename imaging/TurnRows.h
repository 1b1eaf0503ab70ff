#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/Pixel32.h"

namespace imaging {

// Everything one turn needs per destination row: the arrays, the centres
// (each half rounded up) and the source window, whose last column and row
// count as outside. Inside means 0 <= x + cxS < insideWidth and likewise
// down; a source under two pixels a side has no inside at all.
//
// A run may make only a window of the destination and hold only a part of
// the source (SetDestWindow, SetSourcePart): the sizes and centres stay the
// whole pictures', so every pixel of the window comes out as in the whole
// run, bit for bit.
struct TurnGeometry {
  TurnGeometry(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
               int destHeight, double cosine, double sine, Pixel32 background);

  const Pixel32* source;
  int sourceWidth;
  int sourceHeight;
  Pixel32* dest;
  int destWidth;
  int destHeight;
  double cosine;
  double sine;
  Pixel32 background;
  int cxD;
  int cyD;
  int cxS;
  int cyS;
  unsigned insideWidth;
  unsigned insideHeight;
  // The destination window: columns [destLeft, destRight) of the rows a
  // run is given, pixel (i, j) at dest[(j - destTop) * destStride + i - destLeft].
  // The whole destination unless set.
  int destLeft;
  int destRight;
  int destTop;
  std::size_t destStride;
  // The part of the source `source` holds: pixel (x, y) at
  // source[(y - sourceTop) * sourceStride + x - sourceLeft]. It must hold
  // every pixel the window's samples read. The whole source unless set.
  int sourceLeft;
  int sourceTop;
  std::size_t sourceStride;

  void SetDestWindow(int left, int right, int top, std::size_t stride);
  void SetSourcePart(int left, int top, std::size_t stride);
  // How far the source's pixel (x, y) lies from `source`, in pixels.
  std::ptrdiff_t SourceIndex(int x, int y) const {
    return (static_cast<std::ptrdiff_t>(y) - sourceTop) * static_cast<std::ptrdiff_t>(sourceStride) + x - sourceLeft;
  }
  Pixel32* DestRow(std::size_t row) const {
    return dest + (row - static_cast<std::size_t>(destTop)) * destStride;
  }
};

// Destination rows [firstRow, endRow) of the window, by the fastest loop
// the processor has; every loop gives the same pixels.
void TurnWindowRows(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow);

// Destination rows [firstRow, endRow), one pixel at a time. Each row starts
// afresh from its own offset; the column steps accumulate within the row.
void TurnRows(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow);

// The same rows four at a time, one row per vector lane, with 256-bit
// vectors; every lane does the very operations TurnRows does for its row.
// Returns the first row not done (rows left over from groups of four, or
// all of them where such vectors are not usable).
std::size_t TurnRowsWide(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow);

// The same rows eight at a time with 512-bit vectors (AVX-512), likewise.
std::size_t TurnRowsEight(const TurnGeometry& turn, bool weighted, std::size_t firstRow, std::size_t endRow);

// SampleWeighted for a position whose truncated coordinates lie inside the
// source (fx, fy > -1, below the width and height).
Pixel32 BlendNeighbours(const Pixel32* source, int sourceWidth, int sourceHeight, double fx, double fy);
// The same over the part of the source a turn holds.
Pixel32 BlendNeighbours(const TurnGeometry& turn, double fx, double fy);

// BlendNeighbours over the pixels fetch(x, y) gives: a turn of a picture
// whose pixels are computed only where a sample needs them (a few pixels of
// a full-size layer) blends exactly as the turn of the whole layer would.
template <typename Fetch>
Pixel32 BlendNeighboursOf(const Fetch& fetch, int sourceWidth, int sourceHeight, double fx, double fy) {
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  if (fx < 0 || fy < 0) return fetch(std::max(ix, 0), std::max(iy, 0));
  const double ax = fx - ix;
  const double ay = fy - iy;
  const int x1 = std::min(ix + 1, sourceWidth - 1);
  const int y1 = std::min(iy + 1, sourceHeight - 1);
  const Pixel32 p00 = fetch(ix, iy);
  const Pixel32 p10 = fetch(x1, iy);
  const Pixel32 p01 = fetch(ix, y1);
  const double w00 = (1 - ay) + (1 - ax);
  auto mix = [&](std::uint8_t c00, std::uint8_t c01, std::uint8_t c10) {
    return static_cast<std::uint8_t>(static_cast<int>(0.5 * (c00 * w00 + c01 * ay + c10 * ax)));
  };
  return Pixel32{mix(p00.blue, p01.blue, p10.blue), mix(p00.green, p01.green, p10.green),
                 mix(p00.red, p01.red, p10.red), 0};
}

}  // namespace imaging
