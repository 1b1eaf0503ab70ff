#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchTiming.h"
#include "draw/Bitmap.h"

// Pictures and the memcpy yardstick shared by the benchmark programs.
namespace bench {

// A photograph-like picture: smooth gradients with some texture, so that no
// pass can take a shortcut over uniform pixels and no lookup hits the same
// few entries. Ends the program when memory cannot be had.
inline draw::OwnedBitmap MakePhoto(int width, int height, unsigned seed) {
  draw::OwnedBitmap picture(draw::CreateBitmap(width, height, draw::Fill::Undefined));
  if (picture == nullptr) {
    std::fprintf(stderr, "no memory for a %d x %d picture\n", width, height);
    std::exit(1);
  }
  std::uint32_t* p = picture->MutablePixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned hash = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u ^ seed;
      const unsigned noise = hash >> 27;
      const unsigned r = (x * 255 / width + noise) & 0xFF;
      const unsigned g = (y * 255 / height + noise) & 0xFF;
      const unsigned b = ((x + y) * 127 / (width + height) + 3 * noise) & 0xFF;
      p[static_cast<std::size_t>(y) * width + x] = b | (g << 8) | (r << 16);
    }
  }
  return picture;
}

// The median time of copying `pixels` 32-bit pixels with memcpy: the
// yardstick every figure is divided by, measured in the same run.
inline double MemcpyMilliseconds(std::size_t pixels, int repetitions) {
  std::vector<std::uint32_t> from(pixels, 0x00406080u), to(pixels, 0);
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    from[static_cast<std::size_t>(i) % pixels] = static_cast<std::uint32_t>(i);
    const Clock::time_point start = Clock::now();
    std::memcpy(to.data(), from.data(), pixels * 4);
    times.push_back(Milliseconds(Clock::now() - start));
  }
  volatile std::uint32_t keep = to[pixels / 2];
  (void)keep;
  return Median(times);
}

}  // namespace bench
