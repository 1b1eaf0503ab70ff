#include "align/GreyPicture.h"

#include <cstdint>
#include <vector>

namespace align {
namespace {

// Grey weights (0.299, 0.587, 0.114) in 1/16384ths.
constexpr std::uint64_t kRed = 4899, kGreen = 9617, kBlue = 1868;
constexpr int kWeightBits = 14;

}  // namespace

GreyPicture ReducedGrey(const draw::Bitmap& picture, int divisor) {
  // One pass over the full-size words: each working pixel is the mean of
  // its divisor x divisor cell's grey levels, as area averaging gives it,
  // so the full-size picture is read once and no full-size copy is made.
  // The channels are summed apart and weighted once a cell: first down
  // each column of the cell's rows (a plain loop over the row, which the
  // compiler turns into vector code), then across each cell's columns.
  GreyPicture grey;
  grey.width = picture.Width() / divisor;
  grey.height = picture.Height() / divisor;
  grey.pixels.resize(static_cast<std::size_t>(grey.width) * grey.height);
  const std::uint64_t cell = static_cast<std::uint64_t>(divisor) * divisor << kWeightBits;
  const std::size_t width = static_cast<std::size_t>(grey.width);
  const std::size_t used = width * static_cast<std::size_t>(divisor);
  // Red and blue side by side in 16-bit lanes: a column of up to 257 rows
  // cannot carry over.
  std::vector<std::uint32_t> redBlue(used), greens(used);
  for (int y = 0; y < grey.height; ++y) {
    std::fill(redBlue.begin(), redBlue.end(), 0);
    std::fill(greens.begin(), greens.end(), 0);
    for (int row = 0; row < divisor; ++row) {
      const std::uint32_t* words = picture.Row(y * divisor + row);
      std::uint32_t* rb = redBlue.data();
      std::uint32_t* g = greens.data();
      for (std::size_t x = 0; x < used; ++x) {
        rb[x] += words[x] & 0x00FF00FFu;
        g[x] += (words[x] >> 8) & 0xFFu;
      }
    }
    std::uint8_t* out = grey.pixels.data() + static_cast<std::size_t>(y) * width;
    const std::uint32_t* rb = redBlue.data();
    const std::uint32_t* g = greens.data();
    for (std::size_t x = 0; x < width; ++x) {
      std::uint64_t red = 0, green = 0, blue = 0;
      for (int k = 0; k < divisor; ++k) {
        red += rb[k] >> 16;
        blue += rb[k] & 0xFFFFu;
        green += g[k];
      }
      rb += divisor;
      g += divisor;
      const std::uint64_t weighted = red * kRed + green * kGreen + blue * kBlue;
      out[x] = static_cast<std::uint8_t>((weighted + cell / 2) / cell);
    }
  }
  return grey;
}

}  // namespace align
