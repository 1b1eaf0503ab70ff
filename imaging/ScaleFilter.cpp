#include "imaging/ScaleFilter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/Truncate.h"
#include "imaging/Vectorize.h"

namespace imaging {
namespace {

// One run of source columns (or rows) averaged into a destination column (or
// row); empty (first > last) when the previous cell already reached the
// source's last column, and then the destination pixels are not written.
struct Cell {
  int first;
  int last;
  bool Empty() const { return first > last; }
  int Length() const { return last - first + 1; }
};

// The cells along one side, found as the shrink defines them: the running
// end x grows by one step per destination pixel (repeated addition), and a
// cell ends one source pixel beyond trunc(x), at most at the last one.
std::vector<Cell> CellsAlong(int sourceLength, int destLength, double factor) {
  std::vector<Cell> cells(static_cast<std::size_t>(std::max(destLength, 0)));
  const double step = 1 / factor;
  double x = -0.5 * step;
  std::int64_t previousEnd = -1;
  for (Cell& cell : cells) {
    x = x + step;
    const std::int64_t first = previousEnd + 1;
    const std::int64_t last = std::min<std::int64_t>(sourceLength - 1, std::int64_t{TruncToInt(x)} + 1);
    previousEnd = last;
    cell = Cell{static_cast<int>(std::min<std::int64_t>(first, sourceLength)), static_cast<int>(last)};
  }
  return cells;
}

// Adds source rows' bytes to per-byte column sums (blue, green, red and the
// unused fourth byte of each column side by side), four rows at a time so
// that each sum is loaded and stored once for them: widening additions the
// compiler vectorises.
TAVRIN_ALSO_FOR_AVX2 void AddFourRows(std::uint16_t* sums, const std::uint8_t* a, const std::uint8_t* b,
                                      const std::uint8_t* c, const std::uint8_t* d, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    sums[k] = static_cast<std::uint16_t>(sums[k] + ((a[k] + b[k]) + (c[k] + d[k])));
  }
}
TAVRIN_ALSO_FOR_AVX2 void AddFourRows(std::uint32_t* sums, const std::uint8_t* a, const std::uint8_t* b,
                                      const std::uint8_t* c, const std::uint8_t* d, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) sums[k] += (a[k] + b[k]) + (c[k] + d[k]);
}
void AddFourRows(std::uint64_t* sums, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                 const std::uint8_t* d, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) sums[k] += (a[k] + b[k]) + (c[k] + d[k]);
}
TAVRIN_ALSO_FOR_AVX2 void AddRow(std::uint16_t* sums, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) sums[k] = static_cast<std::uint16_t>(sums[k] + bytes[k]);
}
TAVRIN_ALSO_FOR_AVX2 void AddRow(std::uint32_t* sums, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) sums[k] += bytes[k];
}
void AddRow(std::uint64_t* sums, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) sums[k] += bytes[k];
}

// sum / n for sums of at most 255 * n, as a multiplication by a rounded-up
// reciprocal: exact while 255 * n * n < 2^40, that is for cells of up to
// 65535 pixels; larger cells divide.
class Divisor {
 public:
  explicit Divisor(std::uint64_t n) : n_(n), reciprocal_(n <= 65535 ? ((std::uint64_t{1} << 40) + n - 1) / n : 0) {}
  std::uint64_t Divide(std::uint64_t sum) const { return reciprocal_ != 0 ? (sum * reciprocal_) >> 40 : sum / n_; }

 private:
  std::uint64_t n_;
  std::uint64_t reciprocal_;
};

// The averaged colour put into a destination pixel, whose fourth byte keeps
// the pre-fill.
inline void StoreAverage(Pixel32* dest, std::uint64_t blue, std::uint64_t green, std::uint64_t red,
                         const Divisor& n) {
  dest->blue = static_cast<std::uint8_t>(n.Divide(blue));
  dest->green = static_cast<std::uint8_t>(n.Divide(green));
  dest->red = static_cast<std::uint8_t>(n.Divide(red));
}

class Shrinker {
 public:
  Shrinker(const Pixel32* source, int sourceWidth, Pixel32* dest, int destWidth, const std::vector<Cell>& columns,
           const std::vector<Cell>& rows)
      : source_(source), sourceWidth_(sourceWidth), dest_(dest), destWidth_(destWidth), columns_(columns),
        rows_(rows) {
    // Columns past the last non-empty cell are never read.
    for (const Cell& c : columns_) {
      if (!c.Empty()) usedColumns_ = c.last + 1;
    }
    for (const Cell& r : rows_) tallest_ = std::max(tallest_, r.Empty() ? 0 : r.Length());
  }

  // Destination rows [firstRow, endRow). Each source row is read once, left
  // to right, into column sums; each cell then adds its columns' sums. The
  // column sums are 16 or 32 bits wide where the tallest cell allows.
  void Rows(std::size_t firstRow, std::size_t endRow) const {
    if (std::int64_t{tallest_} * 255 <= 0xFFFF) {
      SummedRows<std::uint16_t>(firstRow, endRow);
    } else if (std::int64_t{tallest_} * 255 <= 0xFFFFFFFF) {
      SummedRows<std::uint32_t>(firstRow, endRow);
    } else {
      SummedRows<std::uint64_t>(firstRow, endRow);
    }
  }

 private:
  template <class ColumnSum>
  void SummedRows(std::size_t firstRow, std::size_t endRow) const {
    const std::size_t sumCount = static_cast<std::size_t>(usedColumns_) * 4;
    std::vector<ColumnSum> sums(sumCount);
    std::vector<Divisor> divisors;
    int divisorsHeight = -1;
    for (std::size_t j = firstRow; j < endRow; ++j) {
      const Cell rowCell = rows_[j];
      if (rowCell.Empty()) continue;
      std::fill(sums.begin(), sums.end(), 0);
      auto row = [&](int y) {
        return reinterpret_cast<const std::uint8_t*>(source_ + static_cast<std::size_t>(y) * sourceWidth_);
      };
      int y = rowCell.first;
      for (; rowCell.last - y >= 3; y += 4) AddFourRows(sums.data(), row(y), row(y + 1), row(y + 2), row(y + 3), sumCount);
      for (; y <= rowCell.last; ++y) AddRow(sums.data(), row(y), sumCount);
      // Cell sizes depend on the row cell's height, which changes only at
      // the first and last rows.
      if (rowCell.Length() != divisorsHeight) {
        divisorsHeight = rowCell.Length();
        divisors.clear();
        for (const Cell& col : columns_) {
          divisors.emplace_back(col.Empty() ? 1 : static_cast<std::uint64_t>(col.Length()) * divisorsHeight);
        }
      }
      Pixel32* out = dest_ + j * destWidth_;
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Cell col = columns_[i];
        if (col.Empty()) continue;
        std::uint64_t blue = 0, green = 0, red = 0;
        for (int x = col.first; x <= col.last; ++x) {
          const ColumnSum* c = sums.data() + static_cast<std::size_t>(x) * 4;
          blue += c[0];
          green += c[1];
          red += c[2];
        }
        StoreAverage(out + i, blue, green, red, divisors[i]);
      }
    }
  }

  const Pixel32* source_;
  int sourceWidth_;
  Pixel32* dest_;
  std::size_t destWidth_;
  const std::vector<Cell>& columns_;
  const std::vector<Cell>& rows_;
  int usedColumns_ = 0;
  int tallest_ = 0;
};

constexpr std::size_t kSourcePixelsPerBand = std::size_t{1} << 20;

}  // namespace

std::pair<int, int> CScaleFilter::GetOutputSize(int width, int height) const {
  return {TruncToInt(width * m_factor), TruncToInt(height * m_factor)};
}

bool CScaleFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
                           int destHeight) {
  if (m_factor <= 0) return false;
  if (PixelCountOf(destWidth, destHeight) != 0 && (source == nullptr || dest == nullptr)) return false;
  if (m_factor == 1.0) return CPixelFilter::Process(source, sourceWidth, sourceHeight, dest, destWidth, destHeight);
  if (m_factor < 1) {
    Shrink(source, sourceWidth, sourceHeight, dest, destWidth, destHeight);
    return true;
  }
  // Enlarging writes nothing: the run yields the enlarged size in the fill
  // colour. The program never enlarges.
  return true;
}

bool CScaleFilter::Shrink(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest, int destWidth,
                          int destHeight) {
  if (!(m_factor > 0 && m_factor < 1)) return false;
  if (PixelCountOf(destWidth, destHeight) == 0 || PixelCountOf(sourceWidth, sourceHeight) == 0) return true;
  if (source == nullptr || dest == nullptr) return false;
  // The cell boundaries along a side are the same for every row and column,
  // so they are found once; each is the value the repeated addition gives.
  const std::vector<Cell> columns = CellsAlong(sourceWidth, destWidth, m_factor);
  const std::vector<Cell> rows = CellsAlong(sourceHeight, destHeight, m_factor);
  const Shrinker shrinker(source, sourceWidth, dest, destWidth, columns, rows);
  const std::size_t sourcePixels = PixelCountOf(sourceWidth, sourceHeight);
  const std::size_t minRows = std::max<std::size_t>(
      1, static_cast<std::size_t>(destHeight) * kSourcePixelsPerBand / sourcePixels);
  ForEachBand(rows.size(), minRows, [&](std::size_t a, std::size_t b) { shrinker.Rows(a, b); });
  return true;
}

}  // namespace imaging
