// Times automatic alignment on a 24-megapixel synthetic stereo pair (6000 x
// 4000, drawn in memory: a block texture with depth-dependent parallax, the
// first picture turned by 1.2 degrees and moved). The time is also given as
// a ratio to one memcpy of a 24-megapixel picture measured in the same run.
//
//   align_bench [rounds]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "align/PairEstimate.h"
#include "bench/BenchPictures.h"
#include "draw/Bitmap.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MemcpyMilliseconds;
using bench::Milliseconds;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::uint32_t Hash(std::int64_t x, std::int64_t y, std::uint32_t salt) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                    static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^ (salt * 0x165667B19E3779F9ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

std::uint32_t Grey(double x, double y) {
  auto block = [&](double size, std::uint32_t salt) {
    return Hash(static_cast<std::int64_t>(std::floor(x / size)), static_cast<std::int64_t>(std::floor(y / size)),
                salt) & 0xFF;
  };
  const std::uint32_t g = (5 * block(80, 1) + 3 * block(31, 2) + 2 * block(13, 3)) / 10;
  return (g << 16) | (g << 8) | g;
}

// One eye's view; the right eye sees a point of parallax d at x - d, with d
// growing from 20 to 80 pixels down the picture.
draw::HBITMAP DrawView(bool right, double angle, double dx, double dy) {
  draw::HBITMAP picture = draw::CreateBitmap(kWidth, kHeight);
  if (picture == nullptr) return nullptr;
  std::uint32_t* pixels = picture->MutablePixels();
  const double c = std::cos(angle * 3.141592653589793 / 180), s = std::sin(angle * 3.141592653589793 / 180);
  for (int py = 0; py < kHeight; ++py) {
    for (int px = 0; px < kWidth; ++px) {
      const double u = px - kWidth / 2.0, v = py - kHeight / 2.0;
      double x = u * c - v * s + kWidth / 2.0 + dx;
      const double y = u * s + v * c + kHeight / 2.0 + dy;
      if (right) x += 20 + 60 * y / kHeight;
      pixels[static_cast<std::size_t>(py) * kWidth + px] = Grey(x, y);
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  draw::HBITMAP first = DrawView(false, 1.2, 30, -25);
  draw::HBITMAP second = DrawView(true, 0, 0, 0);
  if (first == nullptr || second == nullptr) {
    std::fprintf(stderr, "align_bench: no memory for the pair\n");
    return 1;
  }
  const double memcpy24 = MemcpyMilliseconds(std::size_t{kWidth} * kHeight, 2 * rounds + 1);

  std::vector<double> pairTimes;
  align::PairEstimate pair;
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    pair = align::EstimatePair(*first, *second, false);
    pairTimes.push_back(Milliseconds(Clock::now() - start));
  }
  std::printf("memcpy of a 24-megapixel picture (96 MB): %.2f ms\n", memcpy24);
  std::printf("EstimatePair (turn, zoom, keystone, residual, dense depth), two %d x %d pictures: median %.1f ms of %d "
              "(%.1f memcpy)\n",
              kWidth, kHeight, Median(pairTimes), rounds, Median(pairTimes) / memcpy24);
  std::printf("found: shift %d,%d angle %.3f zoom %.3f%% keystone %.2f%%,%.2f%% depth %.2f%% residual %.2f px p95 "
              "%.2f px (%s; drawn: angle 1.200, vertical shift -25)\n",
              pair.shiftX, pair.shiftY, pair.warp.angle, pair.warp.zoom, pair.warp.keystoneV, pair.warp.keystoneH,
              pair.depthPercent, pair.residual.mean, pair.residual.p95, pair.Aligned() ? "aligned" : "refused");
  draw::DeleteBitmap(first);
  draw::DeleteBitmap(second);
  return 0;
}
