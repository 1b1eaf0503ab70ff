/*
 * Builds a palette of at most 256 colours for one or more pictures and gives each pixel word an
 * index into it. The constructors first try CollectExactColours, which puts every distinct 24-bit
 * colour into an open-addressing table. If a 257th colour appears, that table is dropped and
 * MedianCut runs instead. MedianCut sorts pixels into 32768 cells of 5 bits a channel and splits
 * boxes of cells until 256 exist or none can be split. It then maps each used cell to its nearest
 * entry. IndexOf reads whichever structure exact_ selects.
 */
#include "files/PaletteQuantizer.h"

#include <algorithm>
#include <array>

namespace files {
namespace {

// At most 256 keys in 1024 slots always leaves empty slots, so probes end; the power of two lets a
// mask wrap the index.
constexpr std::size_t kTableSize = 1024;  // a power of two, well above 256 colours
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
constexpr int kCells = 1 << 15;

// Multiplicative hash: the product wraps at 32 bits, and its top 10 bits give a slot from 0 to
// 1023.
std::size_t Slot(std::uint32_t colour) { return (colour * 2654435761u) >> 22 & (kTableSize - 1); }

int CellOf(std::uint32_t pixel) {
  // Keeps the top 5 bits of each channel: 0xFF8040 has red 31, green 16 and blue 8, so it lands in
  // cell 31<<10 | 16<<5 | 8 = 32264.
  return static_cast<int>(((pixel >> 9) & 0x7C00) | ((pixel >> 6) & 0x03E0) | ((pixel >> 3) & 0x001F));
}

// Pixel count and channel sums per cell, used later for means.
struct CellStats {
  std::uint64_t count = 0;
  std::uint64_t red = 0, green = 0, blue = 0;
};

// A box of 15-bit cells: bounds per channel, inclusive, in 5-bit units.
struct Box {
  std::array<int, 3> lo{0, 0, 0};
  std::array<int, 3> hi{31, 31, 31};
  std::uint64_t count = 0;
};

int CellIndex(int r, int g, int b) { return (r << 10) | (g << 5) | b; }

template <typename F>
void ForEachCell(const Box& box, F f) {
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) f(CellIndex(r, g, b), std::array<int, 3>{r, g, b});
}

// Shrinks the box to the cells that hold pixels and counts them.
void Fit(Box& box, const std::vector<CellStats>& cells) {
  // Bounds start inverted so the first used cell sets both; with no used cell, the box keeps its
  // old bounds and gets a count of zero.
  std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
  std::uint64_t count = 0;
  ForEachCell(box, [&](int cell, const std::array<int, 3>& at) {
    if (cells[cell].count == 0) return;
    count += cells[cell].count;
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], at[c]);
      hi[c] = std::max(hi[c], at[c]);
    }
  });
  box.count = count;
  if (count > 0) {
    box.lo = lo;
    box.hi = hi;
  }
}

}  // namespace

PaletteQuantizer::PaletteQuantizer(const draw::Bitmap& image) {
  const draw::Bitmap* const one[] = {&image};
  if (!CollectExactColours(one)) MedianCut(one);
}

PaletteQuantizer::PaletteQuantizer(std::span<const draw::Bitmap* const> images) {
  if (!CollectExactColours(images)) MedianCut(images);
}

bool PaletteQuantizer::CollectExactColours(std::span<const draw::Bitmap* const> images) {
  keys_.assign(kTableSize, kEmpty);
  values_.assign(kTableSize, 0);
  palette_.clear();
  // A run of one colour skips the lookup; kEmpty can never equal a masked 24-bit colour, so the
  // first pixel always goes through.
  std::uint32_t last = kEmpty;
  for (const draw::Bitmap* image : images) {
    const std::uint32_t* p = image->Pixels();
    for (std::size_t i = 0, n = image->PixelCount(); i < n; ++i) {
      const std::uint32_t colour = p[i] & 0xFFFFFFu;
      if (colour == last) continue;
      last = colour;
      std::size_t s = Slot(colour);
      while (keys_[s] != kEmpty && keys_[s] != colour) s = (s + 1) & (kTableSize - 1);
      if (keys_[s] == colour) continue;
      // A 257th distinct colour: the tables are emptied, exact_ stays false, and the caller falls
      // back to MedianCut.
      if (palette_.size() == 256) {
        keys_.clear();
        values_.clear();
        return false;
      }
      keys_[s] = colour;
      values_[s] = static_cast<std::uint8_t>(palette_.size());
      palette_.push_back(colour);
    }
  }
  // A picture with no pixels still gets one entry, so Palette() is never empty.
  if (palette_.empty()) palette_.push_back(0);
  exact_ = true;
  return true;
}

void PaletteQuantizer::MedianCut(std::span<const draw::Bitmap* const> images) {
  std::vector<CellStats> cells(kCells);
  for (const draw::Bitmap* image : images) {
    const std::uint32_t* p = image->Pixels();
    for (std::size_t i = 0, n = image->PixelCount(); i < n; ++i) {
      // CellOf and the channel sums both ignore the top byte of the pixel word.
      CellStats& c = cells[CellOf(p[i])];
      ++c.count;
      c.red += (p[i] >> 16) & 0xFF;
      c.green += (p[i] >> 8) & 0xFF;
      c.blue += p[i] & 0xFF;
    }
  }

  std::vector<Box> boxes(1);
  Fit(boxes[0], cells);
  while (boxes.size() < 256) {
    // Split the most populous box that still spans more than one cell, at
    // the median of its longest side.
    int pick = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& b = boxes[i];
      if (b.lo == b.hi) continue;
      if (pick < 0 || b.count > boxes[pick].count) pick = static_cast<int>(i);
    }
    // Every remaining box is a single cell, so no split can add colours.
    if (pick < 0) break;
    Box& box = boxes[pick];
    int axis = 0;
    for (int c = 1; c < 3; ++c) {
      if (box.hi[c] - box.lo[c] > box.hi[axis] - box.lo[axis]) axis = c;
    }
    // Pixel counts for each plane along the chosen axis.
    std::array<std::uint64_t, 32> slice{};
    ForEachCell(box, [&](int cell, const std::array<int, 3>& at) { slice[at[axis]] += cells[cell].count; });
    std::uint64_t below = 0;
    int cut = box.lo[axis];
    // The cut is at the first plane where the lower part holds half the pixels, but never at hi.
    // Planes 3 to 5 with counts 1, 1 and 8 (total 10): the loop ends with cut 4, giving halves
    // 3..4 and 5.
    for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
      below += slice[v];
      cut = v;
      if (below * 2 >= box.count) break;
    }
    // The copy is taken before box changes; box refers into boxes, so it is used only before
    // push_back can reallocate.
    Box upper = box;
    box.hi[axis] = cut;
    upper.lo[axis] = cut + 1;
    // Each half is shrunk to its used cells, so later choices of axis and median see only
    // populated space.
    Fit(box, cells);
    Fit(upper, cells);
    boxes.push_back(upper);
  }

  palette_.clear();
  for (const Box& box : boxes) {
    std::uint64_t n = 0, r = 0, g = 0, b = 0;
    ForEachCell(box, [&](int cell, const std::array<int, 3>&) {
      n += cells[cell].count;
      r += cells[cell].red;
      g += cells[cell].green;
      b += cells[cell].blue;
    });
    // An empty box adds no entry, so the palette can be shorter than the box count.
    if (n == 0) continue;
    // Rounded mean per channel: red sums of 5 over n = 2 give (5 + 1) / 2 = 3.
    palette_.push_back(static_cast<std::uint32_t>(((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n)));
  }
  if (palette_.empty()) palette_.push_back(0);

  // Each used cell maps to the entry nearest to the mean of its pixels.
  cellIndex_.assign(kCells, 0);
  for (int cell = 0; cell < kCells; ++cell) {
    const CellStats& c = cells[cell];
    if (c.count == 0) continue;
    // Truncated mean of the cell's pixels; this point, not the cell corner, is measured against
    // each entry.
    const int r = static_cast<int>(c.red / c.count), g = static_cast<int>(c.green / c.count),
              b = static_cast<int>(c.blue / c.count);
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const int dr = r - static_cast<int>((palette_[i] >> 16) & 0xFF);
      const int dg = g - static_cast<int>((palette_[i] >> 8) & 0xFF);
      const int db = b - static_cast<int>(palette_[i] & 0xFF);
      // At most 3 * 255 * 255 = 195075, below the 1 << 30 start, so the first entry always becomes
      // a candidate.
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    cellIndex_[cell] = static_cast<std::uint8_t>(best);
  }
}

std::uint8_t PaletteQuantizer::IndexOf(std::uint32_t pixel) const {
  // A cell no counted pixel fell into reads 0, from the assign above.
  if (!exact_) return cellIndex_[CellOf(pixel)];
  const std::uint32_t colour = pixel & 0xFFFFFFu;
  std::size_t s = Slot(colour);
  // Probe from the hash slot until the colour or an empty slot turns up.
  while (keys_[s] != colour) {
    if (keys_[s] == kEmpty) return 0;  // not a colour of the picture
    s = (s + 1) & (kTableSize - 1);
  }
  return values_[s];
}

}  // namespace files
