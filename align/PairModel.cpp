/*
 * Fits the vertical relation of a stereo pair. Random five-match samples are solved in the model's
 * linear form, and each is scored by how many matches its Predictor puts within threshold. The
 * best sample's inliers give a linear least-squares start, which RefinePairModel then polishes by
 * Gauss-Newton on the rational model itself. Solve is the dense solver for both the five-unknown
 * linear form and the refinement's padded system. The random generator has a fixed seed, so the
 * fit depends only on its input.
 */
#include "align/PairModel.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace align {
namespace {

// Samples tried per fit; each costs a full pass over the matches in CountInliers.
constexpr int kSamples = 600;
// Five matches: as many as the linear form has unknowns, so five distinct, well-spread matches
// determine it exactly.
constexpr int kSampleSize = 5;
// Cap on Gauss-Newton iterations; refinement also stops earlier once the step falls under 1e-12.
constexpr int kRefineSteps = 10;

// Gaussian elimination with partial pivoting of an n x n system (augmented
// by its right-hand side); nothing for a singular one.
template <std::size_t N>
std::optional<std::array<double, N>> Solve(std::array<std::array<double, N + 1>, N> m) {
  // Gauss-Jordan: each pivot row clears its column in every other row, above and below, so at the
  // end only the diagonal and the right-hand column remain and each unknown is one division.
  for (std::size_t col = 0; col < N; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < N; ++row) {
      if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
    }
    // A column whose largest remaining entry is under 1e-12 means no unique solution, as for
    // normal equations built from a sample that repeats a match.
    if (std::fabs(m[pivot][col]) < 1e-12) return std::nullopt;
    std::swap(m[col], m[pivot]);
    for (std::size_t row = 0; row < N; ++row) {
      if (row == col) continue;
      const double f = m[row][col] / m[col][col];
      // Starting at col is enough: the pivot row's entries left of it are already zero.
      for (std::size_t k = col; k <= N; ++k) m[row][k] -= f * m[col][k];
    }
  }
  std::array<double, N> x{};
  for (std::size_t i = 0; i < N; ++i) x[i] = m[i][N] / m[i][i];
  return x;
}

// The model multiplied out, y2*(1 + g*x + h*y) = a*x + b*y + t*(1 + g*x + h*y)
// with a = zoom*sin(turn), b = zoom*cos(turn), is linear in
// (a + t*g, b + t*h, t, -g, -h) over (x, y, 1, x*y2, y*y2).
std::optional<PairModel> LinearModel(const PointMatches& m, const std::size_t* use, std::size_t count) {
  // Normal equations of the five-column design over the chosen matches; for exactly five matches
  // they give the same answer as solving the five equations directly.
  std::array<std::array<double, 6>, 5> normal{};
  for (std::size_t k = 0; k < count; ++k) {
    const PointMatch& p = m[use[k]];
    const double row[5] = {p.x1, p.y1, 1.0, p.x1 * p.y2, p.y1 * p.y2};
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) normal[r][c] += row[r] * row[c];
      normal[r][5] += row[r] * p.y2;
    }
  }
  const std::optional<std::array<double, 5>> q = Solve<5>(normal);
  if (!q) return std::nullopt;
  PairModel model;
  // Undo the substitution. Example: turn 0, zoom 1, no keystone and offset 0.01 give q = (0, 1,
  // 0.01, 0, 0), so t = 0.01, g = h = 0, a = 0 and b = 1.
  const double t = (*q)[2], g = -(*q)[3], h = -(*q)[4];
  const double a = (*q)[0] - t * g, b = (*q)[1] - t * h;
  // atan2(a, b), with a the sine part, recovers the turn, and hypot gives a zoom that is never
  // negative; a negative zoom would show up as a turn near pi.
  model.term = {std::atan2(a, b), std::hypot(a, b), g, h, t};
  return model;
}

// The model's prediction with its sine and cosine taken once: the samples
// judge every match, and the turn's trigonometry was most of their time.
class Predictor {
 public:
  explicit Predictor(const PairModel& model)
      : q_(model.term), sin_(std::sin(q_[PairModel::kTurn])), cos_(std::cos(q_[PairModel::kTurn])) {}

  // Inclusive test, in the same scaled units as the matches.
  bool Agrees(const PointMatch& p, double threshold) const {
    const double w = 1.0 + q_[PairModel::kKeystoneX] * p.x1 + q_[PairModel::kKeystoneY] * p.y1;
    const double predicted = q_[PairModel::kZoom] * (sin_ * p.x1 + cos_ * p.y1) / w + q_[PairModel::kOffset];
    return std::fabs(p.y2 - predicted) <= threshold;
  }

 private:
  std::array<double, PairModel::kTerms> q_;
  double sin_, cos_;
};

// Only counts, so the hundreds of sample scorings allocate nothing; InliersOf lists the indices
// once a winner is known.
std::size_t CountInliers(const PairModel& model, const PointMatches& m, double threshold) {
  const Predictor predictor(model);
  std::size_t count = 0;
  for (const PointMatch& p : m) count += predictor.Agrees(p, threshold) ? 1 : 0;
  return count;
}

std::vector<std::size_t> InliersOf(const PairModel& model, const PointMatches& m, double threshold) {
  const Predictor predictor(model);
  std::vector<std::size_t> inliers;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (predictor.Agrees(m[i], threshold)) inliers.push_back(i);
  }
  return inliers;
}

}  // namespace

// Same formula as Predictor::Agrees, with the sine and cosine recomputed on each call.
double PairModel::Predict(double x, double y) const {
  const double w = 1.0 + term[kKeystoneX] * x + term[kKeystoneY] * y;
  return term[kZoom] * (std::sin(term[kTurn]) * x + std::cos(term[kTurn]) * y) / w + term[kOffset];
}

PairModel RefinePairModel(const PairModel& start, const PointMatches& m, const std::vector<std::size_t>& use,
                          const FreeTerms& free) {
  PairModel model = start;
  std::vector<int> index;  // the free terms in order
  for (int k = 0; k < PairModel::kTerms; ++k) {
    if (free[static_cast<std::size_t>(k)]) index.push_back(k);
  }
  const std::size_t n = index.size();
  // With no free terms, or fewer matches than unknowns, the start comes back unchanged.
  if (n == 0 || use.size() < n) return model;
  for (int step = 0; step < kRefineSteps; ++step) {
    std::array<std::array<double, PairModel::kTerms + 1>, PairModel::kTerms> normal{};
    const auto& q = model.term;
    const double s = std::sin(q[PairModel::kTurn]), c = std::cos(q[PairModel::kTurn]);
    for (std::size_t i : use) {
      const double x = m[i].x1, y = m[i].y1;
      const double w = 1.0 + q[PairModel::kKeystoneX] * x + q[PairModel::kKeystoneY] * y;
      const double along = s * x + c * y;
      const double r = m[i].y2 - (q[PairModel::kZoom] * along / w + q[PairModel::kOffset]);
      // Derivatives of the prediction by turn, zoom, g, h and offset, in term order; only those at
      // free positions enter the normal matrix, packed into its first n rows and columns.
      const double all[PairModel::kTerms] = {q[PairModel::kZoom] * (c * x - s * y) / w, along / w,
                                             -q[PairModel::kZoom] * along * x / (w * w),
                                             -q[PairModel::kZoom] * along * y / (w * w), 1.0};
      for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) normal[a][b] += all[index[a]] * all[index[b]];
        normal[a][n] += all[index[a]] * r;
      }
    }
    // Solve the n free terms: the unused rows and columns are the identity.
    std::array<std::array<double, PairModel::kTerms + 1>, PairModel::kTerms> square{};
    for (std::size_t a = 0; a < PairModel::kTerms; ++a) {
      if (a < n) {
        for (std::size_t b = 0; b < n; ++b) square[a][b] = normal[a][b];
        square[a][PairModel::kTerms] = normal[a][n];
      } else {
        square[a][a] = 1.0;
      }
    }
    // The padded rows have a zero right-hand side, so their unknowns come out zero; delta[a] is
    // the step of term index[a].
    const std::optional<std::array<double, PairModel::kTerms>> delta = Solve<PairModel::kTerms>(square);
    // A singular system ends the iteration, keeping the model from the last step.
    if (!delta) break;
    double largest = 0;
    for (std::size_t a = 0; a < n; ++a) {
      model.term[static_cast<std::size_t>(index[a])] += (*delta)[a];
      largest = std::max(largest, std::fabs((*delta)[a]));
    }
    // Converged: no free term moved by more than 1e-12 in scaled units.
    if (largest < 1e-12) break;
  }
  return model;
}

std::optional<PairModelFit> FitPairModel(const PointMatches& m, double threshold, std::size_t minInliers) {
  // A sample needs five matches, and with fewer than minInliers matches the fit could never pass.
  if (m.size() < std::max<std::size_t>(minInliers, kSampleSize)) return std::nullopt;
  std::mt19937 random(20240917u);
  std::uniform_int_distribution<std::size_t> pick(0, m.size() - 1);
  // The first sample with most agreeing matches; its inliers are listed
  // once, after the count.
  std::optional<PairModel> best;
  std::size_t bestCount = 0;
  for (int s = 0; s < kSamples; ++s) {
    std::size_t sample[kSampleSize];
    // Drawn with replacement; a sample that repeats a match is rank deficient and is normally
    // rejected by Solve.
    for (std::size_t& k : sample) k = pick(random);
    const std::optional<PairModel> model = LinearModel(m, sample, kSampleSize);
    if (!model) continue;
    const std::size_t count = CountInliers(*model, m, threshold);
    // Strictly greater: on a tie the earlier sample stays.
    if (count > bestCount) {
      bestCount = count;
      best = model;
    }
  }
  if (!best || bestCount < minInliers) return std::nullopt;
  PairModelFit fit;
  fit.inliers = InliersOf(*best, m, threshold);
  // The start is the linear form solved over all of the winner's inliers, not just its five
  // matches.
  const std::optional<PairModel> start = LinearModel(m, fit.inliers.data(), fit.inliers.size());
  if (!start) return std::nullopt;
  fit.model = *start;
  // Each round refines over the current inliers and then renews them, failing if fewer than
  // minInliers remain. The model returned is refined over the previous inliers, and the inliers
  // returned are those that model accepts.
  for (int round = 0; round < 2; ++round) {
    fit.model = RefinePairModel(fit.model, m, fit.inliers, kAllTerms);
    std::vector<std::size_t> inliers = InliersOf(fit.model, m, threshold);
    if (inliers.size() < minInliers) return std::nullopt;
    fit.inliers = std::move(inliers);
  }
  return fit;
}

}  // namespace align
