#include "imaging/WarpFilter.h"

#include <algorithm>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/RotateFilter.h"
#include "imaging/TurnRows.h"

namespace imaging {
namespace {

constexpr std::size_t kPixelsPerBand = std::size_t{1} << 18;
// As the turn: with both sides within it every source coordinate stays
// well inside an int.
constexpr int kLargestSide = 1 << 29;

}  // namespace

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
  if (PixelCountOf(destWidth, destHeight) == 0) return true;
  if (dest == nullptr || (source == nullptr && PixelCountOf(sourceWidth, sourceHeight) != 0)) return false;
  if (destWidth > kLargestSide || destHeight > kLargestSide || sourceWidth > kLargestSide ||
      sourceHeight > kLargestSide) {
    return false;
  }
  const WarpMap map(warp_, sourceWidth, sourceHeight, destWidth, destHeight);
  const Pixel32 background = PixelOf(fill_);
  const bool weighted = m_option != 0;
  const int cxS = map.SourceCentreX(), cyS = map.SourceCentreY();
  // The turn's window: a truncated offset inside [-centre, side - 1 - centre).
  const bool anyInside = sourceWidth >= 2 && sourceHeight >= 2;
  const unsigned insideWidth = anyInside ? static_cast<unsigned>(sourceWidth - 1) : 0u;
  const unsigned insideHeight = anyInside ? static_cast<unsigned>(sourceHeight - 1) : 0u;
  const std::size_t stride = static_cast<std::size_t>(sourceWidth);
  const std::size_t minRows = std::max<std::size_t>(1, kPixelsPerBand / static_cast<std::size_t>(destWidth));
  ForEachBand(static_cast<std::size_t>(destHeight), minRows, [&](std::size_t first, std::size_t end) {
    for (std::size_t j = first; j < end; ++j) {
      Pixel32* out = dest + j * static_cast<std::size_t>(destWidth);
      for (int i = 0; i < destWidth; ++i) {
        double u = 0, v = 0;
        // Far outside positions are clamped before truncation, which then
        // stays defined; they are outside either way.
        const bool placed = map.SourceOffset(i, static_cast<int>(j), u, v) && u > -1e9 && u < 1e9 && v > -1e9 &&
                            v < 1e9;
        const int sx = placed ? static_cast<int>(u) + cxS : -1;
        const int sy = placed ? static_cast<int>(v) + cyS : -1;
        if (static_cast<unsigned>(sx) < insideWidth && static_cast<unsigned>(sy) < insideHeight) {
          out[i] = weighted ? BlendNeighbours(source, sourceWidth, sourceHeight, cxS + u, cyS + v)
                            : source[static_cast<std::size_t>(sy) * stride + static_cast<std::size_t>(sx)];
        } else {
          out[i] = background;
        }
      }
    }
  });
  return true;
}

}  // namespace imaging
