#include "compose/AnaglyphMixer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "compose/LinearMix.h"
#include "compose/StoredMix.h"
#include "imaging/ParallelBands.h"

namespace compose {
namespace {

// Rows per band: enough pixels that a thread pays for itself.
constexpr std::size_t kPixelsPerBand = std::size_t{1} << 20;

// Columns [begin, end) of output row y that a layer covers; empty when
// begin >= end.
struct Span {
  long long begin = 0, end = 0;
  const std::uint32_t* row = nullptr;  // the layer's row
  long long x = 0;                     // the output column of the row's first pixel
  const std::uint32_t* At(long long column) const { return row + (column - x); }
};

Span CoveredSpan(const PlacedLayer& layer, int y, int outWidth) {
  Span span;
  if (layer.bitmap == nullptr) return span;
  const long long row = static_cast<long long>(y) - layer.y;
  if (row < 0 || row >= layer.bitmap->Height()) return span;
  span.begin = std::max<long long>(0, layer.x);
  span.end = std::min<long long>(outWidth, static_cast<long long>(layer.x) + layer.bitmap->Width());
  span.row = layer.bitmap->Row(static_cast<int>(row));
  span.x = layer.x;
  return span;
}

}  // namespace

AnaglyphMixer::AnaglyphMixer(Kind kind, std::shared_ptr<const LinearColumns> columns)
    : kind_(kind), columns_(std::move(columns)) {}

AnaglyphMixer::AnaglyphMixer() : AnaglyphMixer(Kind::Colour, nullptr) {}

AnaglyphMixer AnaglyphMixer::ForMode(AnaglyphMode mode) {
  switch (mode) {
    case AnaglyphMode::HalfColour:
      return AnaglyphMixer(Kind::HalfColour, nullptr);
    case AnaglyphMode::Optimised:
      OptimisedRedTable();  // computed now rather than inside a band
      return AnaglyphMixer(Kind::Optimised, nullptr);
    case AnaglyphMode::Dubois:
      return InLinearLight(kDuboisMatrices);
    case AnaglyphMode::Colour:
      break;
  }
  return AnaglyphMixer(Kind::Colour, nullptr);
}

AnaglyphMixer AnaglyphMixer::InLinearLight(const MixMatrices& matrices) {
  return AnaglyphMixer(Kind::LinearLight, std::make_shared<const LinearColumns>(MakeLinearColumns(matrices)));
}

bool AnaglyphMixer::Runs(MixPath path) {
  switch (path) {
    case MixPath::Avx2:
      return RunsAvx2();
    case MixPath::Avx512:
      return RunsAvx512();
    case MixPath::Best:
    case MixPath::Portable:
      break;
  }
  return true;
}

MixPath AnaglyphMixer::BestPath() {
  static const MixPath best = RunsAvx512() ? MixPath::Avx512 : (RunsAvx2() ? MixPath::Avx2 : MixPath::Portable);
  return best;
}

void AnaglyphMixer::MixRun(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out,
                           std::size_t n, MixPath path) const {
  switch (kind_) {
    case Kind::Colour:
      return MixColour(left, right, out, n);
    case Kind::HalfColour:
      return MixHalfColour(left, right, out, n);
    case Kind::Optimised:
      if ((path == MixPath::Best ? BestPath() : path) == MixPath::Avx512) {
        return MixOptimisedAvx512(left, right, out, n);
      }
      return MixOptimised(left, right, out, n);
    case Kind::LinearLight:
      break;
  }
  switch (path == MixPath::Best ? BestPath() : path) {
    case MixPath::Avx512:
      return MixLinearAvx512(*columns_, left, right, out, n);
    case MixPath::Avx2:
      return MixLinearAvx2(*columns_, left, right, out, n);
    case MixPath::Best:
    case MixPath::Portable:
      break;
  }
  MixLinearPortable(*columns_, left, right, out, n);
}

bool MixAnaglyph(draw::Bitmap& out, PlacedLayer left, PlacedLayer right, const AnaglyphMixer& mixer,
                 MixPath path) {
  path = path == MixPath::Best ? AnaglyphMixer::BestPath() : path;
  if (!AnaglyphMixer::Runs(path)) path = MixPath::Portable;
  // Writable first: should out share its pixels with a layer, the layer is
  // read from wherever they are afterwards.
  std::uint32_t* pixels = out.MutablePixels();
  if (pixels == nullptr) return false;
  const int width = out.Width();
  // A missing eye's words, for the runs where a layer that is not black
  // beyond its edges does not reach.
  const auto beyondRun = [width](std::vector<std::uint32_t>& run, std::uint32_t word) -> const std::uint32_t* {
    if (word == 0) return nullptr;  // the mixers' own black
    if (run.empty()) run.assign(static_cast<std::size_t>(width), word);
    return run.data();
  };
  const std::size_t rowsPerBand = std::max<std::size_t>(1, kPixelsPerBand / std::max(1, width));
  imaging::ForEachBand(static_cast<std::size_t>(out.Height()), rowsPerBand, [&](std::size_t first, std::size_t last) {
    std::vector<std::uint32_t> leftBeyond, rightBeyond;
    for (std::size_t y = first; y < last; ++y) {
      const Span l = CoveredSpan(left, static_cast<int>(y), width);
      const Span r = CoveredSpan(right, static_cast<int>(y), width);
      std::uint32_t* row = pixels + y * static_cast<std::size_t>(width);
      // The row falls into runs at the spans' ends; each run is covered by
      // the left layer, the right, both or neither.
      std::array<long long, 4> cuts{l.begin, l.end, r.begin, r.end};
      std::sort(cuts.begin(), cuts.end());
      for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const long long begin = std::max<long long>(cuts[k], 0), end = std::min<long long>(cuts[k + 1], width);
        if (begin >= end) continue;
        const bool inLeft = l.begin <= begin && end <= l.end;
        const bool inRight = r.begin <= begin && end <= r.end;
        if (!inLeft && !inRight) continue;
        mixer.MixRun(inLeft ? l.At(begin) : beyondRun(leftBeyond, left.beyond),
                     inRight ? r.At(begin) : beyondRun(rightBeyond, right.beyond), row + begin,
                     static_cast<std::size_t>(end - begin), path);
      }
    }
  });
  return true;
}

}  // namespace compose
