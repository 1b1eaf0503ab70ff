#include "imaging/RotateFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/TurnRows.h"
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

}  // namespace

CRotateFilter::CRotateFilter(double angle, int weighted, draw::COLORREF fill)
    : CPixelFilter(weighted), m_fill(fill) {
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
  const TurnGeometry turn(source, sourceWidth, sourceHeight, dest, destWidth, destHeight, std::cos(m_radians),
                          std::sin(m_radians), PixelOf(m_fill));
  const bool weighted = m_option != 0;
  const std::size_t minRows = std::max<std::size_t>(1, kPixelsPerBand / static_cast<std::size_t>(destWidth));
  ForEachBand(static_cast<std::size_t>(destHeight), minRows, [&](std::size_t first, std::size_t end) {
    TurnWindowRows(turn, weighted, first, end);
  });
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
  return BlendNeighbours(source, sourceWidth, sourceHeight, x, y);
}

}  // namespace imaging
