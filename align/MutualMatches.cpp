#include "align/MutualMatches.h"

#include <bit>
#include <cstring>
#include <limits>

namespace align {
namespace {

struct TwoNearest {
  int best = std::numeric_limits<int>::max();
  int second = std::numeric_limits<int>::max();
  int index = -1;

  void Offer(int distance, int at) {
    if (distance < best) {
      second = best;
      best = distance;
      index = at;
    } else if (distance < second) {
      second = distance;
    }
  }
  // The nearest, when clearly nearer than the runner-up.
  int Clear(float ratio) const {
    return index >= 0 && second != std::numeric_limits<int>::max() && best < ratio * second ? index : -1;
  }
};

std::vector<std::uint64_t> Words(const Descriptors& d) {
  std::vector<std::uint64_t> words(static_cast<std::size_t>(d.rows) * (d.bytes / 8));
  if (!words.empty()) std::memcpy(words.data(), d.data, words.size() * 8);
  return words;
}

// The scan that counts bits, built for processors with and without a
// population count instruction and chosen when the program starts: it is
// most of the matching's time.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
void Scan(const std::uint64_t* a, int aRows, const std::uint64_t* b, int bRows, int words, TwoNearest* rows,
          TwoNearest* columns) {
  for (int i = 0; i < aRows; ++i) {
    const std::uint64_t* x = a + static_cast<std::ptrdiff_t>(i) * words;
    TwoNearest row = rows[i];
    for (int j = 0; j < bRows; ++j) {
      const std::uint64_t* y = b + static_cast<std::ptrdiff_t>(j) * words;
      int distance = 0;
      for (int k = 0; k < words; ++k) distance += std::popcount(x[k] ^ y[k]);
      row.Offer(distance, j);
      columns[j].Offer(distance, i);
    }
    rows[i] = row;
  }
}

}  // namespace

std::vector<std::pair<int, int>> MutualMatches(const Descriptors& a, const Descriptors& b, float ratio) {
  std::vector<std::pair<int, int>> mutual;
  if (a.rows < 2 || b.rows < 2 || a.bytes != b.bytes || a.bytes % 8 != 0) return mutual;
  const std::vector<std::uint64_t> wa = Words(a), wb = Words(b);
  std::vector<TwoNearest> rows(static_cast<std::size_t>(a.rows)), columns(static_cast<std::size_t>(b.rows));
  Scan(wa.data(), a.rows, wb.data(), b.rows, a.bytes / 8, rows.data(), columns.data());
  for (int i = 0; i < a.rows; ++i) {
    const int j = rows[static_cast<std::size_t>(i)].Clear(ratio);
    if (j >= 0 && columns[static_cast<std::size_t>(j)].Clear(ratio) == i) mutual.emplace_back(i, j);
  }
  return mutual;
}

}  // namespace align
