#include "imaging/ScaleFilter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/ParallelBands.h"
#include "imaging/PixelRange.h"
#include "imaging/PixelWords.h"
#include "imaging/Truncate.h"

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

// The three colour sums of a cell packed in one 64-bit word, 21 bits each
// (blue low, green middle, red high): exact for cells of fewer than
// kPackedCellLimit pixels, and one addition per pixel instead of three.
constexpr int kLaneBits = 21;
constexpr std::int64_t kPackedCellLimit = ((std::int64_t{1} << kLaneBits) - 1) / 255;

inline std::uint64_t Spread(std::uint32_t p) {
  return (p & 0xFFu) | (std::uint64_t{(p >> 8) & 0xFFu} << kLaneBits) |
         (std::uint64_t{(p >> 16) & 0xFFu} << (2 * kLaneBits));
}

// The averaged colour put into a destination pixel, whose fourth byte keeps
// the pre-fill.
inline void StoreAverage(Pixel32* dest, std::uint64_t blue, std::uint64_t green, std::uint64_t red,
                         std::uint64_t count) {
  dest->blue = static_cast<std::uint8_t>(blue / count);
  dest->green = static_cast<std::uint8_t>(green / count);
  dest->red = static_cast<std::uint8_t>(red / count);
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
  }

  bool Packable() const {
    int widest = 0;
    int tallest = 0;
    for (const Cell& c : columns_) widest = std::max(widest, c.Empty() ? 0 : c.Length());
    for (const Cell& r : rows_) tallest = std::max(tallest, r.Empty() ? 0 : r.Length());
    return std::int64_t{widest} * tallest < kPackedCellLimit;
  }

  // Destination rows [firstRow, endRow) from packed column sums: each source
  // row is read once, left to right.
  void PackedRows(std::size_t firstRow, std::size_t endRow) const {
    std::vector<std::uint64_t> columnSums(static_cast<std::size_t>(usedColumns_));
    for (std::size_t j = firstRow; j < endRow; ++j) {
      const Cell rowCell = rows_[j];
      if (rowCell.Empty()) continue;
      std::fill(columnSums.begin(), columnSums.end(), 0);
      for (int y = rowCell.first; y <= rowCell.last; ++y) {
        const Pixel32* row = source_ + static_cast<std::size_t>(y) * sourceWidth_;
        for (int x = 0; x < usedColumns_; ++x) columnSums[x] += Spread(LoadWord(row + x));
      }
      Pixel32* out = dest_ + j * destWidth_;
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Cell col = columns_[i];
        if (col.Empty()) continue;
        std::uint64_t sum = 0;
        for (int x = col.first; x <= col.last; ++x) sum += columnSums[x];
        constexpr std::uint64_t lane = (std::uint64_t{1} << kLaneBits) - 1;
        StoreAverage(out + i, sum & lane, (sum >> kLaneBits) & lane, (sum >> (2 * kLaneBits)) & lane,
                     static_cast<std::uint64_t>(col.Length()) * rowCell.Length());
      }
    }
  }

  // The same with one wide sum per colour, for cells too large to pack.
  void WideRows(std::size_t firstRow, std::size_t endRow) const {
    for (std::size_t j = firstRow; j < endRow; ++j) {
      const Cell rowCell = rows_[j];
      if (rowCell.Empty()) continue;
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Cell col = columns_[i];
        if (col.Empty()) continue;
        std::uint64_t blue = 0, green = 0, red = 0;
        for (int y = rowCell.first; y <= rowCell.last; ++y) {
          const Pixel32* row = source_ + static_cast<std::size_t>(y) * sourceWidth_;
          for (int x = col.first; x <= col.last; ++x) {
            blue += row[x].blue;
            green += row[x].green;
            red += row[x].red;
          }
        }
        StoreAverage(dest_ + j * destWidth_ + i, blue, green, red,
                     static_cast<std::uint64_t>(col.Length()) * rowCell.Length());
      }
    }
  }

 private:
  const Pixel32* source_;
  int sourceWidth_;
  Pixel32* dest_;
  std::size_t destWidth_;
  const std::vector<Cell>& columns_;
  const std::vector<Cell>& rows_;
  int usedColumns_ = 0;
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
  if (shrinker.Packable()) {
    ForEachBand(rows.size(), minRows, [&](std::size_t a, std::size_t b) { shrinker.PackedRows(a, b); });
  } else {
    ForEachBand(rows.size(), minRows, [&](std::size_t a, std::size_t b) { shrinker.WideRows(a, b); });
  }
  return true;
}

}  // namespace imaging
