#include "imaging/RotateFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/PixelWords.h"
#include "imaging/Truncate.h"

namespace imaging {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kOneOver180 = 0.005555555555555556;

// Largest side Process accepts: with both sides within it every running
// source coordinate stays well inside an int. No bitmap comes near it.
constexpr int kLargestSide = 1 << 29;

constexpr std::size_t kPixelsPerBand = std::size_t{1} << 18;

// The angle brought into [0, 360) as repeated subtraction, then repeated
// addition, of 360 would: every subtraction of 360 from a double below 2^56
// is exact, so the remainder is exact too, and only the last addition to a
// negative remainder rounds. A huge angle would take the loops practically
// forever (and above 2^62 truly forever), and an infinite or undefined one
// has no turn: it counts as 0.
double NormalisedDegrees(double angle) {
  if (!std::isfinite(angle)) return 0.0;
  double a = std::fmod(angle, 360.0);
  if (a < 0) a = a + 360.0;
  if (a == 0) a = 0.0;  // no negative zero
  return a;
}

// The blend of SampleWeighted for a position whose truncated coordinates lie
// inside the source (the rotation's source window guarantees it).
inline Pixel32 Blend(const Pixel32* source, int sourceWidth, int sourceHeight, double fx, double fy) {
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const std::size_t stride = static_cast<std::size_t>(sourceWidth);
  if (fx < 0 || fy < 0) {
    return source[static_cast<std::size_t>(std::max(iy, 0)) * stride + static_cast<std::size_t>(std::max(ix, 0))];
  }
  const double ax = fx - ix;
  const double ay = fy - iy;
  const int x1 = std::min(ix + 1, sourceWidth - 1);
  const int y1 = std::min(iy + 1, sourceHeight - 1);
  const Pixel32 p00 = source[static_cast<std::size_t>(iy) * stride + ix];
  const Pixel32 p10 = source[static_cast<std::size_t>(iy) * stride + x1];
  const Pixel32 p01 = source[static_cast<std::size_t>(y1) * stride + ix];
  const double w00 = (1 - ay) + (1 - ax);
  auto mix = [&](std::uint8_t c00, std::uint8_t c01, std::uint8_t c10) {
    return static_cast<std::uint8_t>(static_cast<int>(0.5 * (c00 * w00 + c01 * ay + c10 * ax)));
  };
  return Pixel32{mix(p00.blue, p01.blue, p10.blue), mix(p00.green, p01.green, p10.green),
                 mix(p00.red, p01.red, p10.red), 0};
}

// The per-call constants of a turn and the work on one band of rows.
struct Turn {
  const Pixel32* source;
  int sourceWidth;
  int sourceHeight;
  Pixel32* dest;
  int destWidth;
  int destHeight;
  bool weighted;
  double cosine;
  double sine;
  Pixel32 background;

  template <bool Weighted>
  void Rows(std::size_t firstRow, std::size_t endRow) const {
    const int cxD = destWidth / 2 + destWidth % 2;
    const int cyD = destHeight / 2 + destHeight % 2;
    const int cxS = sourceWidth / 2 + sourceWidth % 2;
    const int cyS = sourceHeight / 2 + sourceHeight % 2;
    // Inside the window means 0 <= x + cxS < sourceWidth - 1 (and likewise
    // down): the last column and row count as outside. A source under two
    // pixels a side has no inside at all.
    const bool anyInside = sourceWidth >= 2 && sourceHeight >= 2;
    const unsigned insideWidth = anyInside ? static_cast<unsigned>(sourceWidth - 1) : 0u;
    const unsigned insideHeight = anyInside ? static_cast<unsigned>(sourceHeight - 1) : 0u;
    const double C = cosine;
    const double S = sine;
    for (std::size_t j = firstRow; j < endRow; ++j) {
      const int y = static_cast<int>(j) - cyD;
      // Each row starts afresh; the column steps accumulate within it.
      double U = y * S - cxD * C;
      double V = y * C + cxD * S;
      Pixel32* out = dest + j * static_cast<std::size_t>(destWidth);
      for (int i = 0; i < destWidth; ++i) {
        U = U + C;
        V = V - S;
        const int sx = static_cast<int>(U) + cxS;
        const int sy = static_cast<int>(V) + cyS;
        if (static_cast<unsigned>(sx) < insideWidth && static_cast<unsigned>(sy) < insideHeight) {
          if constexpr (Weighted) {
            out[i] = Blend(source, sourceWidth, sourceHeight, cxS + U, cyS + V);
          } else {
            out[i] = source[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sourceWidth) + sx];
          }
        } else {
          out[i] = background;
        }
      }
    }
  }
};

}  // namespace

CRotateFilter::CRotateFilter(double angle, int weighted) : CPixelFilter(weighted) {
  m_radians = (kPi * NormalisedDegrees(angle)) * kOneOver180;
}

std::pair<int, int> CRotateFilter::GetOutputSize(int width, int height) const {
  if (m_radians == 0.0 || width == 0 || height == 0) return {width, height};
  const double c = std::cos(m_radians);
  const double s = std::sin(m_radians);
  const double A = (height * s) * 0.5;
  const double B = (width * c) * 0.5;
  const double C = (height * c) * 0.5;
  const double E = (width * s) * 0.5;
  auto magnitude = [](double v) { return std::llabs(static_cast<long long>(TruncToInt(v))); };
  const long long X = std::max(magnitude(B - A), magnitude(B + A));
  const long long Y = std::max(magnitude(C + E), magnitude(C - E));
  auto side = [](long long half) { return static_cast<int>(std::min<long long>(2 * half + 2, INT_MAX)); };
  return {side(X), side(Y)};
}

bool CRotateFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
                            int destHeight) {
  if (m_radians == 0.0) {
    return CPixelFilter::Process(source, sourceWidth, sourceHeight, dest, destWidth, destHeight);
  }
  if (PixelCountOf(destWidth, destHeight) == 0) return true;
  if (dest == nullptr || (source == nullptr && PixelCountOf(sourceWidth, sourceHeight) != 0)) return false;
  if (destWidth > kLargestSide || destHeight > kLargestSide || sourceWidth > kLargestSide ||
      sourceHeight > kLargestSide) {
    return false;
  }
  const Turn turn{source,
                  sourceWidth,
                  sourceHeight,
                  dest,
                  destWidth,
                  destHeight,
                  m_option != 0,
                  std::cos(m_radians),
                  std::sin(m_radians),
                  PixelOf(draw::DialogFaceColor())};
  const std::size_t minRows = std::max<std::size_t>(1, kPixelsPerBand / static_cast<std::size_t>(destWidth));
  if (turn.weighted) {
    ForEachBand(static_cast<std::size_t>(destHeight), minRows,
                [&](std::size_t a, std::size_t b) { turn.Rows<true>(a, b); });
  } else {
    ForEachBand(static_cast<std::size_t>(destHeight), minRows,
                [&](std::size_t a, std::size_t b) { turn.Rows<false>(a, b); });
  }
  return true;
}

Pixel32 CRotateFilter::SampleWeighted(const Pixel32* source, int sourceWidth, int sourceHeight, double x,
                                      double y) {
  if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return Pixel32{};
  // Positions past the last column or row (never asked for by a turn) are
  // read at the last one instead of beyond the picture; an undefined one at 0.
  if (x != x) x = 0;
  if (y != y) y = 0;
  if (x >= sourceWidth) x = sourceWidth - 1;
  if (y >= sourceHeight) y = sourceHeight - 1;
  // Far negative positions take the first column or row anyway; keeping them
  // within an int makes their truncation defined.
  x = std::max(x, -1.0);
  y = std::max(y, -1.0);
  return Blend(source, sourceWidth, sourceHeight, x, y);
}

}  // namespace imaging
