// The anaglyph mixer alone: each mode over two 24-megapixel layers, the
// second shifted a little as in a real composite, into a 24-megapixel
// output. Every time is also given as a ratio to one memcpy of a
// 24-megapixel picture measured in the same run.
//
//   mix_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchPictures.h"

#include "compose/AnaglyphMixer.h"
#include "draw/Bitmap.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;

// 6000 x 4000 is 24,000,000 pixels; at four bytes each that is the 96 MB named in the memcpy line.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

using draw::OwnedBitmap;

// Exits the program rather than return an empty bitmap, so main can use the result without a null
// check; the pixels start undefined.
OwnedBitmap NewBitmap() {
  OwnedBitmap bitmap(draw::CreateBitmap(kWidth, kHeight, draw::Fill::Undefined));
  if (!bitmap) {
    std::fprintf(stderr, "no memory for a %d x %d picture\n", kWidth, kHeight);
    std::exit(1);
  }
  return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
  // The clamp to at least 1 (a non-numeric argument gives 0) keeps every times vector non-empty
  // before Median.
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  // The std::size_t operand makes the product 24,000,000 in a size type rather than int.
  const double memcpy24 = bench::MemcpyMilliseconds(std::size_t{kWidth} * kHeight, repetitions);
  std::printf("memcpy of a 24-megapixel picture (96 MB): %.2f ms (median of %d)\n\n", memcpy24, repetitions);

  const OwnedBitmap left = bench::MakePhoto(kWidth, kHeight, 1), right = bench::MakePhoto(kWidth, kHeight, 2), out = NewBitmap();
  struct Row {
    const char* what;
    compose::AnaglyphMixer mixer;
    compose::MixPath path;
  };
  // The three Dubois rows differ only in MixPath, so they compare the automatic choice with each
  // forced code path.
  const Row rows[] = {
      {"colour", compose::AnaglyphMixer::ForMode(compose::AnaglyphMode::Colour), compose::MixPath::Best},
      {"half-colour", compose::AnaglyphMixer::ForMode(compose::AnaglyphMode::HalfColour), compose::MixPath::Best},
      {"optimised", compose::AnaglyphMixer::ForMode(compose::AnaglyphMode::Optimised), compose::MixPath::Best},
      {"Dubois", compose::AnaglyphMixer::ForMode(compose::AnaglyphMode::Dubois), compose::MixPath::Best},
      {"Dubois, AVX2 code", compose::AnaglyphMixer::ForMode(compose::AnaglyphMode::Dubois), compose::MixPath::Avx2},
      {"Dubois, portable code", compose::AnaglyphMixer::ForMode(compose::AnaglyphMode::Dubois),
       compose::MixPath::Portable},
  };
  std::printf("MixAnaglyph, %d x %d layers, the second at (24, 12), median of %d:\n", kWidth, kHeight,
              repetitions);
  for (const Row& row : rows) {
    // A row whose path Runs rejects prints no line at all.
    if (!compose::AnaglyphMixer::Runs(row.path)) continue;
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
      const Clock::time_point start = Clock::now();
      // The same output bitmap is reused by every repetition and row.
      compose::MixAnaglyph(*out, {left.get(), 0, 0}, {right.get(), 24, 12}, row.mixer, row.path);
      times.push_back(Milliseconds(Clock::now() - start));
    }
    const double ms = Median(times);
    // A ratio below 1.00 means the mix took less time than one memcpy of a picture.
    std::printf("  %-30s %9.2f ms  %6.2f memcpy\n", row.what, ms, ms / memcpy24);
  }
  return 0;
}
