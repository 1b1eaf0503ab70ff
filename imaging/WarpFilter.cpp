/*
 * Resamples a picture through a Warp in one pass. Process hands pure turns to the turn filter,
 * checks the sizes, and builds the inverse WarpMap plus a TurnGeometry for the window and
 * background. It then splits the destination rows into bands that WarpRows fills independently.
 */
#include "imaging/WarpFilter.h"

#include <algorithm>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/RotateFilter.h"
#include "imaging/TurnRows.h"

namespace imaging {
namespace {

// Bands hold at least this many pixels: a 1000-wide destination gets at least 262 rows per band.
constexpr std::size_t kPixelsPerBand = std::size_t{1} << 18;
// As the turn: with both sides within it every source coordinate stays
// well inside an int.
constexpr int kLargestSide = 1 << 29;

}  // namespace

void WarpRows(const WarpMap& map, const TurnGeometry& t, bool weighted, std::size_t firstRow, std::size_t endRow) {
  const int cxS = map.SourceCentreX(), cyS = map.SourceCentreY();
  for (std::size_t j = firstRow; j < endRow; ++j) {
    Pixel32* out = t.DestRow(j);
    for (int i = t.destLeft; i < t.destRight; ++i) {
      double u = 0, v = 0;
      // Far outside positions are clamped before truncation, which then
      // stays defined; they are outside either way.
      const bool placed =
          map.SourceOffset(i, static_cast<int>(j), u, v) && u > -1e9 && u < 1e9 && v > -1e9 && v < 1e9;
      // Unplaced positions become -1, which the unsigned test below rejects; truncation is toward
      // zero, so u = -0.7 still gives column cxS.
      const int sx = placed ? static_cast<int>(u) + cxS : -1;
      const int sy = placed ? static_cast<int>(v) + cyS : -1;
      // The turn's window: a truncated offset inside [-centre, side - 1 - centre).
      Pixel32& pixel = out[i - t.destLeft];
      if (static_cast<unsigned>(sx) < t.insideWidth && static_cast<unsigned>(sy) < t.insideHeight) {
        // The weighted blend takes the exact position, not the truncated one.
        pixel = weighted ? BlendNeighbours(t, cxS + u, cyS + v) : t.source[t.SourceIndex(sx, sy)];
      } else {
        pixel = t.background;
      }
    }
  }
}

CWarpFilter::CWarpFilter(const Warp& warp, int weighted, draw::COLORREF fill)
    : CPixelFilter(weighted), warp_(warp), fill_(fill) {}

std::pair<int, int> CWarpFilter::GetOutputSize(int width, int height) const {
  return WarpedSize(warp_, width, height);
}

bool CWarpFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
                          int destHeight) {
  if (warp_.IsPureTurn()) {
    CRotateFilter turn(warp_.angle, m_option, fill_);
    return turn.Process(source, sourceWidth, sourceHeight, dest, destWidth, destHeight);
  }
  // An empty destination succeeds without touching any pointer; a null source is accepted only
  // when the source is empty.
  if (PixelCountOf(destWidth, destHeight) == 0) return true;
  if (dest == nullptr || (source == nullptr && PixelCountOf(sourceWidth, sourceHeight) != 0)) return false;
  if (destWidth > kLargestSide || destHeight > kLargestSide || sourceWidth > kLargestSide ||
      sourceHeight > kLargestSide) {
    return false;
  }
  const WarpMap map(warp_, sourceWidth, sourceHeight, destWidth, destHeight);
  const TurnGeometry geometry(source, sourceWidth, sourceHeight, dest, destWidth, destHeight, 1.0, 0.0,
                              PixelOf(fill_));
  const bool weighted = m_option != 0;
  // minRows is at least 1 even when a single row exceeds the band size.
  const std::size_t minRows = std::max<std::size_t>(1, kPixelsPerBand / static_cast<std::size_t>(destWidth));
  ForEachBand(static_cast<std::size_t>(destHeight), minRows, [&](std::size_t first, std::size_t end) {
    WarpRows(map, geometry, weighted, first, end);
  });
  return true;
}

}  // namespace imaging
