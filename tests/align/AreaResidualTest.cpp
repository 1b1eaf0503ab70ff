#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "align/AreaResidual.h"

namespace {

using align::GreyPicture;

constexpr int kW = 640, kH = 480;
constexpr int kSquare = 16;  // the board's period, in pixels

GreyPicture Grey(const std::function<double(double, double)>& level) {
  GreyPicture p;
  p.width = kW;
  p.height = kH;
  p.pixels.resize(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) p.pixels[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint8_t>(level(x, y));
  }
  return p;
}

// Random levels on 6 px cells, bilinear between them.
double Texture(double x, double y) {
  auto cell = [](long i, long j) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<double>((h ^ (h >> 15)) & 0xFF);
  };
  const double u = x / 6.0, v = y / 6.0;
  const long i = static_cast<long>(std::floor(u)), j = static_cast<long>(std::floor(v));
  const double fu = u - i, fv = v - j;
  return (cell(i, j) * (1 - fu) + cell(i + 1, j) * fu) * (1 - fv) + (cell(i, j + 1) * (1 - fu) + cell(i + 1, j + 1) * fu) * fv;
}

// A chessboard over the middle of a textured scene: its corners are all
// alike, and matches between them agree on a placement a whole square off.
double BoardScene(double x, double y) {
  if (x > 120 && x < 520 && y > 100 && y < 380) {
    const long i = static_cast<long>(std::floor(x / kSquare)), j = static_cast<long>(std::floor(y / kSquare));
    return (i + j) % 2 == 0 ? 40 : 215;
  }
  return Texture(x, y);
}

// The second view sees the scene 20 px further left and one square lower:
// placed as the board's twins suggest (one square less), the area says so.
TEST(AreaResidual, AWrongPlacementIsNeverFlattered) {
  const GreyPicture first = Grey(BoardScene);
  const GreyPicture second = Grey([](double x, double y) { return BoardScene(x + 20, y - kSquare); });
  struct Case {
    int shiftY;
    double trueOff;  // px each pixel keeps
  };
  for (const Case c : {Case{kSquare, 0.0}, Case{0, kSquare}, Case{kSquare - 6, 6.0}, Case{kSquare + 3, 3.0}}) {
    const align::AreaMeasure m = align::MeasureAreaResidual(first, second, 1, {kW, kH}, imaging::Warp{}, c.shiftY,
                                                            -22.0, -18.0);
    ASSERT_GT(m.tiles, 50) << c.shiftY;
    if (c.trueOff == 0.0) {
      EXPECT_LT(m.residual.p95, 0.3);
      EXPECT_EQ(m.unmatched, 0);
    } else {
      EXPECT_GE(m.residual.p95, c.trueOff / 2) << c.shiftY;
      EXPECT_LE(m.residual.p95, align::kAreaSearch + 1e-9) << c.shiftY;
    }
  }
}

// The placement the tiles are searched from is the warp's own, lens included:
// a first view drawn through a known warp is measured as level once that
// warp is given, and not without it.
TEST(AreaResidual, FollowsTheWarp) {
  const imaging::Warp warp{0.8, 101.0, 2.0, -3.0, 0.0, 3.0};
  const GreyPicture second = Grey(Texture);
  // The first view: what the warp turns into the second.
  const GreyPicture first = Grey([&](double x, double y) {
    imaging::Offset to;
    if (!imaging::WarpedOffset(warp, kW, kH, {x - imaging::TurnCentre(kW), y - imaging::TurnCentre(kH)}, to)) return 0.0;
    return Texture(to.x + imaging::TurnCentre(kW) - 1, to.y + imaging::TurnCentre(kH));
  });
  const double aligned = align::MeasureAreaResidual(first, second, 1, {kW, kH}, warp, 0, -2, 2).residual.p95;
  const double unaligned = align::MeasureAreaResidual(first, second, 1, {kW, kH}, imaging::Warp{}, 0, -2, 2).residual.p95;
  EXPECT_LT(aligned, 0.3);
  EXPECT_GT(unaligned, 2.0);
}

}  // namespace
