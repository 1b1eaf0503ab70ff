// Times the image core on a 24-megapixel picture (6000 x 4000, made in
// memory) against a plain copy of the same number of bytes, and prints each
// operation's median time and its ratio to the copy's.
//
//   imaging_bench [runs]     (default 9 runs per operation, median taken)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

#include "draw/Bitmap.h"
#include "imaging/GrayThenChannelFilter.h"
#include "imaging/GrayThenScaleFilter.h"
#include "imaging/PixelBitmap.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;
using imaging::CPixelBitmap;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// A picture with some structure in every channel and fourth bytes set, so
// that no operation meets only trivial pixels.
draw::HBITMAP MakePicture() {
  draw::HBITMAP b = draw::CreateBitmap(kWidth, kHeight, draw::Fill::Undefined);
  std::uint32_t* p = b->MutablePixels();
  std::uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const std::uint32_t blue = (x * 255 / kWidth) ^ (seed >> 28);
      const std::uint32_t green = (y * 255 / kHeight) ^ ((seed >> 24) & 0xF);
      const std::uint32_t red = ((x + y) & 0xFF);
      p[static_cast<std::size_t>(y) * kWidth + x] = blue | (green << 8) | (red << 16) | (seed & 0xFF000000u);
    }
  }
  return b;
}



// Times `op` on a fresh copy of the picture, `runs` times after one
// unmeasured warm-up run (which fills the pixel pool and grows the working
// arrays, kept between runs as a composer keeps them); returns the median.
double TimeOnCopy(CPixelBitmap& original, const std::shared_ptr<imaging::WorkingArrays>& arrays, int runs,
                  const std::function<bool(CPixelBitmap&)>& op, const char* name) {
  std::vector<double> times;
  for (int i = 0; i <= runs; ++i) {
    CPixelBitmap picture(0xFFFFFF, arrays);
    if (!picture.CopyFrom(&original)) {
      std::fprintf(stderr, "copy failed\n");
      std::exit(1);
    }
    const Clock::time_point start = Clock::now();
    const bool ok = op(picture);
    const Clock::time_point end = Clock::now();
    if (!ok) {
      std::fprintf(stderr, "%s failed\n", name);
      std::exit(1);
    }
    if (i > 0) times.push_back(Milliseconds(end - start));
  }
  return Median(times);
}

double TimeCopyFrom(CPixelBitmap& original, int runs) {
  std::vector<double> times;
  CPixelBitmap target(0xFFFFFF);
  for (int i = 0; i <= runs; ++i) {
    const Clock::time_point start = Clock::now();
    const bool ok = target.CopyFrom(&original);
    const Clock::time_point end = Clock::now();
    if (!ok) std::exit(1);
    if (i > 0) times.push_back(Milliseconds(end - start));
  }
  return Median(times);
}

double TimeMemcpy(int runs) {
  std::vector<std::uint32_t> from(kPixels, 0x01020304u);
  std::vector<std::uint32_t> to(kPixels, 0);
  std::vector<double> times;
  for (int i = 0; i <= runs; ++i) {
    const Clock::time_point start = Clock::now();
    std::memcpy(to.data(), from.data(), kPixels * 4);
    const Clock::time_point end = Clock::now();
    if (to[kPixels / 2] != from[kPixels / 2]) std::exit(1);
    if (i > 0) times.push_back(Milliseconds(end - start));
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const auto arrays = std::make_shared<imaging::WorkingArrays>();
  CPixelBitmap original(0xFFFFFF, arrays);
  original.Attach(MakePicture());

  struct Row {
    std::string name;
    double ms;
    double target;
  };
  std::vector<Row> rows;
  const double copy = TimeMemcpy(runs);
  rows.push_back({"memcpy 96 MB", copy, 1});
  rows.push_back({"CopyFrom", TimeCopyFrom(original, runs), 3});
  // Every copy runs through the original's arrays, as a composer's pictures do.
  const auto onCopy = [&](const char* name, const std::function<bool(CPixelBitmap&)>& op) {
    return TimeOnCopy(original, arrays, runs, op, name);
  };
  rows.push_back({"Gray", onCopy("Gray", [](CPixelBitmap& p) { return p.Gray(); }), 4});
  rows.push_back({"Channel", onCopy("Channel", [](CPixelBitmap& p) { return p.Channel(false); }), 4});
  rows.push_back({"Scale 0.25", onCopy("Scale", [](CPixelBitmap& p) { return p.Scale(0.25); }), 4});
  // What the composer runs in place of a grey pass and the pass after it.
  rows.push_back({"Gray+Scale 0.25, one run", onCopy("Gray+Scale",
                                                     [](CPixelBitmap& p) {
                                                       imaging::CGrayThenScaleFilter f(0.25);
                                                       return p.ApplyFilter(&f);
                                                     }),
                  4});
  rows.push_back({"Gray+Channel, one run", onCopy("Gray+Channel",
                                                  [](CPixelBitmap& p) {
                                                    imaging::CGrayThenChannelFilter f(0);
                                                    return p.ApplyFilter(&f);
                                                  }),
                  4});
  rows.push_back({"Rotate 0.5 nearest", onCopy("Rotate", [](CPixelBitmap& p) { return p.Rotate(0.5, false); }), 6});
  rows.push_back({"Rotate 0.5 weighted", onCopy("Rotate", [](CPixelBitmap& p) { return p.Rotate(0.5, true); }), 10});

  std::printf("%d x %d picture, median of %d runs\n", kWidth, kHeight, runs);
  std::printf("%-26s %10s %8s %8s\n", "operation", "ms", "ratio", "target");
  for (const Row& r : rows) {
    std::printf("%-26s %10.2f %8.2f %8.0f%s\n", r.name.c_str(), r.ms, r.ms / copy, r.target,
                r.ms / copy > r.target ? "  over" : "");
  }
  return 0;
}
