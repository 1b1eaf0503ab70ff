/*
 * Fits the affine vertical relation y2 = a*x1 + b*y1 + t from random three-match samples. It keeps
 * the sample with the most matches within threshold, then twice refits by least squares over the
 * inliers and renews them. Centred subtracts one centre from both pictures' points without
 * scaling, so the threshold is in pixels. FitTurnOnly fits a pure turn plus offset, with zoom held
 * at one, over a given inlier set.
 */
#include "align/VerticalFit.h"

#include <array>
#include <cmath>
#include <random>

namespace align {
namespace {

// Samples per fit, each of three matches drawn with replacement.
constexpr int kSamples = 500;

using Matrix3 = std::array<std::array<double, 4>, 3>;  // augmented

// Gaussian elimination with partial pivoting; nothing for a singular system.
std::optional<VerticalModel> Solve(Matrix3 m) {
  // Gauss-Jordan, as in the pair model: pivot rows clear their column everywhere, leaving a
  // diagonal.
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 3; ++row) {
      if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
    }
    if (std::fabs(m[pivot][col]) < 1e-12) return std::nullopt;
    std::swap(m[col], m[pivot]);
    for (int row = 0; row < 3; ++row) {
      if (row == col) continue;
      const double f = m[row][col] / m[col][col];
      for (int k = col; k < 4; ++k) m[row][k] -= f * m[col][k];
    }
  }
  return VerticalModel{m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

double Residual(const VerticalModel& model, const PointMatch& m) {
  return m.y2 - (model.a * m.x1 + model.b * m.y1 + model.t);
}

std::vector<std::size_t> InliersOf(const VerticalModel& model, const PointMatches& matches, double threshold) {
  std::vector<std::size_t> inliers;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (std::fabs(Residual(model, matches[i])) <= threshold) inliers.push_back(i);
  }
  return inliers;
}

std::optional<VerticalModel> LeastSquares(const PointMatches& matches, const std::vector<std::size_t>& use) {
  Matrix3 m{};
  for (std::size_t i : use) {
    const double row[3] = {matches[i].x1, matches[i].y1, 1.0};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += row[r] * row[c];
      m[r][3] += row[r] * matches[i].y2;
    }
  }
  return Solve(m);
}

}  // namespace

PointMatches Centred(const PointMatches& matches, double cx, double cy) {
  PointMatches centred;
  centred.reserve(matches.size());
  for (const PointMatch& m : matches) centred.push_back({m.x1 - cx, m.y1 - cy, m.x2 - cx, m.y2 - cy});
  return centred;
}

std::optional<VerticalFit> FitVertical(const PointMatches& centred, double threshold, std::size_t minInliers) {
  // Three matches determine the model; with fewer than minInliers matches the fit could never
  // pass.
  if (centred.size() < std::max<std::size_t>(minInliers, 3)) return std::nullopt;
  // Fixed seed, so the fit depends only on its input.
  std::mt19937 random(20240917u);
  std::uniform_int_distribution<std::size_t> pick(0, centred.size() - 1);
  std::vector<std::size_t> best;
  for (int s = 0; s < kSamples; ++s) {
    const std::vector<std::size_t> sample{pick(random), pick(random), pick(random)};
    const std::optional<VerticalModel> model = LeastSquares(centred, sample);
    if (!model) continue;
    std::vector<std::size_t> inliers = InliersOf(*model, centred, threshold);
    // Strictly greater keeps the earliest sample on a tie. A sample with a repeated index is rank
    // deficient and is normally rejected by Solve.
    if (inliers.size() > best.size()) best = std::move(inliers);
  }
  if (best.size() < minInliers) return std::nullopt;
  VerticalFit fit;
  fit.inliers = std::move(best);
  // Each round refits over the current inliers and renews them; failing to solve, or falling below
  // minInliers, abandons the fit.
  for (int round = 0; round < 2; ++round) {
    const std::optional<VerticalModel> model = LeastSquares(centred, fit.inliers);
    if (!model) return std::nullopt;
    fit.model = *model;
    std::vector<std::size_t> inliers = InliersOf(fit.model, centred, threshold);
    if (inliers.size() < minInliers) return std::nullopt;
    fit.inliers = std::move(inliers);
  }
  return fit;
}

TurnFit FitTurnOnly(const PointMatches& centred, const std::vector<std::size_t>& inliers, double startRadians) {
  // Gauss-Newton on r = y2 - (sin(q)*x1 + cos(q)*y1 + t); the problem is
  // nearly linear for the small turns of a stereo pair.
  TurnFit fit{startRadians, 0.0};
  for (int step = 0; step < 8; ++step) {
    const double s = std::sin(fit.radians), c = std::cos(fit.radians);
    double jj = 0, jn = 0, nn = 0, jr = 0, nr = 0;
    for (std::size_t i : inliers) {
      const PointMatch& m = centred[i];
      const double r = m.y2 - (s * m.x1 + c * m.y1 + fit.t);
      const double j = c * m.x1 - s * m.y1;  // d(model)/d(turn); d(model)/dt = 1
      jj += j * j;
      jn += j;
      nn += 1;
      jr += j * r;
      nr += r;
    }
    // The 2x2 normal system [[jj, jn], [jn, nn]] is solved by Cramer's rule. With no inliers, nn =
    // 0 and det = 0, so the start turn comes back with t = 0.
    const double det = jj * nn - jn * jn;
    if (std::fabs(det) < 1e-12) break;
    fit.radians += (nn * jr - jn * nr) / det;
    fit.t += (jj * nr - jn * jr) / det;
  }
  return fit;
}

}  // namespace align
