#include "align/GreyPicture.h"

#include <cstdint>
#include <vector>

namespace align {
namespace {

// Grey weights (0.299, 0.587, 0.114) in 1/16384ths.
constexpr std::uint64_t kRed = 4899, kGreen = 9617, kBlue = 1868;
constexpr int kWeightBits = 14;

// The rounded quotient of a cell's weighted sum by its weight: shifting
// the weights' scale out first leaves the same quotient, and the rest,
// at most 256 times the cell's pixel count n, is divided by multiplying
// with a rounded-up reciprocal (exact while 256 * n * n < 2^40), in place
// of a 64-bit division per pixel.
class CellMean {
 public:
  explicit CellMean(int divisor)
      : n_(static_cast<std::uint64_t>(divisor) * divisor),
        reciprocal_(n_ <= 65535 ? ((std::uint64_t{1} << 40) + n_ - 1) / n_ : 0) {}
  std::uint8_t Of(std::uint64_t weighted) const {
    const std::uint64_t v = (weighted + (n_ << (kWeightBits - 1))) >> kWeightBits;
    return static_cast<std::uint8_t>(reciprocal_ != 0 ? (v * reciprocal_) >> 40 : v / n_);
  }

 private:
  std::uint64_t n_;
  std::uint64_t reciprocal_;
};

// Each cell's column sums added across and weighted. Columns is the
// divisor when known at compile time (the usual working factors, whose
// loops the compiler unrolls), 0 otherwise. A cell's sums fit 32 bits for
// cells up to 257 pixels a side.
template <int Columns>
void WeighCells(const std::uint32_t* redBlue, const std::uint32_t* greens, std::size_t width, int divisor,
                const CellMean& mean, std::uint8_t* out) {
  const int columns = Columns > 0 ? Columns : divisor;
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t red = 0, green = 0, blue = 0;
    for (int k = 0; k < columns; ++k) {
      red += redBlue[k] >> 16;
      blue += redBlue[k] & 0xFFFFu;
      green += greens[k];
    }
    redBlue += columns;
    greens += columns;
    out[x] = mean.Of(std::uint64_t{red} * kRed + std::uint64_t{green} * kGreen + std::uint64_t{blue} * kBlue);
  }
}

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
  const CellMean mean(divisor);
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
    switch (divisor) {
      case 2:
        WeighCells<2>(redBlue.data(), greens.data(), width, 2, mean, out);
        break;
      case 3:
        WeighCells<3>(redBlue.data(), greens.data(), width, 3, mean, out);
        break;
      case 4:
        WeighCells<4>(redBlue.data(), greens.data(), width, 4, mean, out);
        break;
      default:
        WeighCells<0>(redBlue.data(), greens.data(), width, divisor, mean, out);
    }
  }
  return grey;
}

}  // namespace align
