#include "align/MutualMatches.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <cstring>
#include <future>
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
  // The nearest, when clearly nearer than the runner-up (alone: when
  // alone may do).
  int Clear(float ratio, bool aloneDoes = false) const {
    if (index >= 0 && second == std::numeric_limits<int>::max()) return aloneDoes ? index : -1;
    return index >= 0 && best < ratio * second ? index : -1;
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

int Distance(const std::uint64_t* x, const std::uint64_t* y, int words) {
  int distance = 0;
  for (int k = 0; k < words; ++k) distance += std::popcount(x[k] ^ y[k]);
  return distance;
}

// columnAloneDoes: a feature of b that only one of a was compared with
// (a band elsewhere) is that one's, if it is the nearest for it.
MatchPairs Mutual(const std::vector<TwoNearest>& rows, const std::vector<TwoNearest>& columns,
                                        float ratio, bool columnAloneDoes) {
  std::vector<std::pair<int, int>> mutual;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int j = rows[i].Clear(ratio);
    if (j >= 0 && columns[static_cast<std::size_t>(j)].Clear(ratio, columnAloneDoes) == static_cast<int>(i)) {
      mutual.emplace_back(static_cast<int>(i), j);
    }
  }
  return mutual;
}

bool Comparable(const Descriptors& a, const Descriptors& b) {
  return a.rows >= 2 && b.rows >= 2 && a.bytes == b.bytes && a.bytes % 8 == 0;
}

}  // namespace

MatchPairs GuidedMutualMatches(const Descriptors& a, const Descriptors& b, float ratio,
                                                     const MatchGuide& guide) {
  const auto sized = [](const std::vector<double>& v, int n) { return v.size() == static_cast<std::size_t>(n); };
  if (!Comparable(a, b) || !sized(guide.rowA, a.rows) || !sized(guide.columnA, a.rows) ||
      !sized(guide.rowB, b.rows) || !sized(guide.columnB, b.rows)) {
    return {};
  }
  const std::vector<double>& rowB = guide.rowB;
  const std::vector<std::uint64_t> wa = Words(a), wb = Words(b);
  const int words = a.bytes / 8;
  std::vector<int> byRow(static_cast<std::size_t>(b.rows));
  std::iota(byRow.begin(), byRow.end(), 0);
  std::sort(byRow.begin(), byRow.end(), [&rowB](int p, int q) { return rowB[p] < rowB[q]; });
  std::vector<TwoNearest> rows(static_cast<std::size_t>(a.rows)), columns(static_cast<std::size_t>(b.rows));
  for (int i = 0; i < a.rows; ++i) {
    const double low = guide.rowA[i] - guide.band, high = guide.rowA[i] + guide.band;
    auto from = std::lower_bound(byRow.begin(), byRow.end(), low, [&rowB](int j, double v) { return rowB[j] < v; });
    const std::uint64_t* x = wa.data() + static_cast<std::ptrdiff_t>(i) * words;
    for (auto at = from; at != byRow.end() && rowB[*at] <= high; ++at) {
      const int j = *at;
      const double parallax = guide.columnB[j] - guide.columnA[i];
      if (parallax < guide.parallaxLow || parallax > guide.parallaxHigh) continue;
      const int distance = Distance(x, wb.data() + static_cast<std::ptrdiff_t>(j) * words, words);
      rows[i].Offer(distance, j);
      columns[j].Offer(distance, i);
    }
  }
  return Mutual(rows, columns, ratio, true);
}

MatchPairs MutualMatches(const Descriptors& a, const Descriptors& b, float ratio) {
  if (!Comparable(a, b)) return {};
  const std::vector<std::uint64_t> wa = Words(a), wb = Words(b);
  const int words = a.bytes / 8;
  std::vector<TwoNearest> rows(static_cast<std::size_t>(a.rows)), columns(static_cast<std::size_t>(b.rows));
  // The two cores scan half of a's rows each; the later half's columns are
  // then offered to the earlier's in the order one scan would have seen
  // them, which gives the same nearest, runner-up and index.
  const int half = a.rows / 2;
  std::vector<TwoNearest> laterColumns(static_cast<std::size_t>(b.rows));
  std::future<void> later = std::async(std::launch::async, [&] {
    Scan(wa.data() + static_cast<std::ptrdiff_t>(half) * words, a.rows - half, wb.data(), b.rows, words,
         rows.data() + half, laterColumns.data());
  });
  Scan(wa.data(), half, wb.data(), b.rows, words, rows.data(), columns.data());
  later.get();
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const TwoNearest& l = laterColumns[j];
    if (l.index < 0) continue;
    columns[j].Offer(l.best, l.index + half);
    columns[j].Offer(l.second, l.index + half);
  }
  return Mutual(rows, columns, ratio, false);
}

}  // namespace align
