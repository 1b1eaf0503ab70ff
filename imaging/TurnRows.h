#pragma once
#include <cstddef>

#include "imaging/Pixel32.h"

namespace imaging {

// Everything one turn needs per destination row: the arrays, the centres
// (each half rounded up) and the source window, whose last column and row
// count as outside. Inside means 0 <= x + cxS < insideWidth and likewise
// down; a source under two pixels a side has no inside at all.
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
};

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

}  // namespace imaging
