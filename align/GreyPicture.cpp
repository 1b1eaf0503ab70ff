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
  // The channels are summed apart and weighted once a cell.
  GreyPicture grey;
  grey.width = picture.Width() / divisor;
  grey.height = picture.Height() / divisor;
  grey.pixels.resize(static_cast<std::size_t>(grey.width) * grey.height);
  const std::uint64_t cell = static_cast<std::uint64_t>(divisor) * divisor << kWeightBits;
  const std::size_t width = static_cast<std::size_t>(grey.width);
  std::vector<std::uint32_t> red(width), green(width), blue(width);
  for (int y = 0; y < grey.height; ++y) {
    std::fill(red.begin(), red.end(), 0);
    std::fill(green.begin(), green.end(), 0);
    std::fill(blue.begin(), blue.end(), 0);
    for (int row = 0; row < divisor; ++row) {
      const std::uint32_t* words = picture.Row(y * divisor + row);
      for (std::size_t x = 0; x < width; ++x) {
        // Red and blue side by side in 16-bit lanes: a cell row of up to
        // 257 pixels cannot carry over.
        std::uint32_t redBlue = 0, greens = 0;
        for (int k = 0; k < divisor; ++k) {
          redBlue += words[k] & 0x00FF00FFu;
          greens += (words[k] >> 8) & 0xFFu;
        }
        red[x] += redBlue >> 16;
        blue[x] += redBlue & 0xFFFFu;
        green[x] += greens;
        words += divisor;
      }
    }
    std::uint8_t* out = grey.pixels.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint64_t weighted = red[x] * kRed + green[x] * kGreen + blue[x] * kBlue;
      out[x] = static_cast<std::uint8_t>((weighted + cell / 2) / cell);
    }
  }
  return grey;
}

}  // namespace align
