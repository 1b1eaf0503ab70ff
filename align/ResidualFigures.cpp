/*
 * Summarises vertical residual magnitudes as an overall mean and 95th percentile, plus a mean
 * magnitude for each of the first picture's four corner regions.
 */
#include "align/ResidualFigures.h"

#include <algorithm>

namespace align {

double Quantile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  // Nearest rank after rounding: 21 values at share 0.95 give 0.95*20 + 0.5 = 19.5, truncated to
  // index 19. The copy is only partly reordered.
  const std::size_t at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

VerticalResidual ResidualFigures(const std::vector<ResidualSample>& samples, PictureSize first) {
  VerticalResidual out;
  if (samples.empty()) return out;
  std::vector<double> magnitude;
  magnitude.reserve(samples.size());
  std::array<double, 4> sum{};
  double total = 0;
  for (const ResidualSample& s : samples) {
    magnitude.push_back(s.magnitude);
    total += s.magnitude;
    // Outer thirds only: a sample in a middle third belongs to no corner but still counts in the
    // mean and percentile. The region index is row*2 + column.
    const int column = s.x < first.width / 3.0 ? 0 : s.x >= first.width * 2.0 / 3.0 ? 1 : -1;
    const int row = s.y < first.height / 3.0 ? 0 : s.y >= first.height * 2.0 / 3.0 ? 1 : -1;
    if (column < 0 || row < 0) continue;
    const std::size_t region = static_cast<std::size_t>(row * 2 + column);
    sum[region] += s.magnitude;
    ++out.cornerMatches[region];
  }
  out.mean = total / static_cast<double>(samples.size());
  out.p95 = Quantile(std::move(magnitude), 0.95);
  for (std::size_t region = 0; region < 4; ++region) {
    // A corner without matches keeps its default figure and stays out of worstCorner.
    if (out.cornerMatches[region] == 0) continue;
    out.corner[region] = sum[region] / out.cornerMatches[region];
    out.worstCorner = std::max(out.worstCorner, out.corner[region]);
  }
  return out;
}

}  // namespace align
