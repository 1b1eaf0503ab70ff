#include <gtest/gtest.h>

#include <cstdint>

#include "align/GreyPicture.h"
#include "draw/Bitmap.h"

namespace {

// A reduced grey pixel by its definition: the rounded mean over its cell
// of 0.299 red + 0.587 green + 0.114 blue, the weights in 1/16384ths.
std::uint8_t PlainCell(const draw::Bitmap& picture, int cx, int cy, int divisor) {
  std::uint64_t weighted = 0;
  for (int y = cy * divisor; y < (cy + 1) * divisor; ++y) {
    for (int x = cx * divisor; x < (cx + 1) * divisor; ++x) {
      const std::uint32_t p = picture.Row(y)[x];
      weighted += 4899u * ((p >> 16) & 0xFF) + 9617u * ((p >> 8) & 0xFF) + 1868u * (p & 0xFF);
    }
  }
  const std::uint64_t cell = static_cast<std::uint64_t>(divisor) * divisor << 14;
  return static_cast<std::uint8_t>((weighted + cell / 2) / cell);
}

// Every pixel against the definition, on sides the divisor does not
// divide, with extreme levels (a cell of white must not carry over into
// the next channel) and with noise, for the factors the loops are built
// for and others.
TEST(GreyPicture, ReducedGreyIsTheMeanOfEachCellsGrey) {
  const struct {
    int width, height, divisor;
    bool white;
  } kCases[] = {
      {37, 23, 1, false}, {37, 23, 2, false}, {41, 29, 3, false}, {64, 50, 5, false},
      {40, 40, 16, true}, {300, 20, 20, true}, {11, 7, 3, true}, {4, 4, 4, false},
      // The largest cells divided by a reciprocal, and the first beyond.
      {255, 255, 255, true}, {255, 255, 255, false}, {256, 256, 256, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " / " + std::to_string(c.divisor));
    const draw::OwnedBitmap picture(draw::CreateBitmap(c.width, c.height));
    ASSERT_NE(picture, nullptr);
    std::uint32_t* pixels = picture->MutablePixels();
    std::uint32_t state = 12345u;
    for (std::size_t i = 0; i < picture->PixelCount(); ++i) {
      state = state * 1664525u + 1013904223u;
      pixels[i] = c.white ? 0xFFFFFFFFu : state;
    }
    const align::GreyPicture grey = align::ReducedGrey(*picture, c.divisor);
    ASSERT_EQ(grey.width, c.width / c.divisor);
    ASSERT_EQ(grey.height, c.height / c.divisor);
    for (int y = 0; y < grey.height; ++y) {
      for (int x = 0; x < grey.width; ++x) {
        ASSERT_EQ(grey.Row(y)[x], PlainCell(*picture, x, y, c.divisor)) << x << "," << y;
      }
    }
  }
}

}  // namespace
