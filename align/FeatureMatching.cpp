#include "align/FeatureMatching.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace align {
namespace {

// Enough for a fit good to a hundredth of a degree; the matching's cost
// grows with the square of the number.
constexpr int kFeaturesWanted = 3000;
// Lowe's ratio: the best match must be clearly closer than the second best.
constexpr float kRatio = 0.8f;

// Grey first, then reduced by a whole factor: a quarter of the work of
// reducing colour, and area averaging over whole cells has a fast path.
cv::Mat GreyCopy(const draw::Bitmap& picture, int divisor) {
  // The bitmap's words are blue, green, red and a free byte: OpenCV's BGRA.
  const cv::Mat bgra(picture.Height(), picture.Width(), CV_8UC4, const_cast<std::uint32_t*>(picture.Pixels()));
  cv::Mat grey;
  cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
  if (divisor == 1) return grey;
  cv::Mat reduced;
  cv::resize(grey, reduced, cv::Size(picture.Width() / divisor, picture.Height() / divisor), 0, 0, cv::INTER_AREA);
  return reduced;
}

struct Features {
  std::vector<cv::KeyPoint> points;
  cv::Mat descriptors;
};

Features Detect(const cv::Mat& grey) {
  Features f;
  cv::Ptr<cv::ORB> orb = cv::ORB::create(kFeaturesWanted, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
  orb->detectAndCompute(grey, cv::noArray(), f.points, f.descriptors);
  return f;
}

// The best match in b of each row of a that passes the ratio test; -1
// where none passes.
std::vector<int> RatioMatches(const cv::Mat& a, const cv::Mat& b) {
  std::vector<int> best(static_cast<std::size_t>(a.rows), -1);
  if (a.empty() || b.rows < 2) return best;
  cv::BFMatcher matcher(cv::NORM_HAMMING);
  std::vector<std::vector<cv::DMatch>> knn;
  matcher.knnMatch(a, b, knn, 2);
  for (const auto& pair : knn) {
    if (pair.size() == 2 && pair[0].distance < kRatio * pair[1].distance) best[pair[0].queryIdx] = pair[0].trainIdx;
  }
  return best;
}

// Feature i of the first picture and forward[i] of the second, where each
// is the other's best. Only the second picture's features that some first
// feature chose are matched back: a fraction of the full backward search.
std::vector<std::pair<int, int>> MutualMatches(const cv::Mat& first, const cv::Mat& second) {
  const std::vector<int> forward = RatioMatches(first, second);
  std::vector<int> chosen;
  for (int j : forward) {
    if (j >= 0) chosen.push_back(j);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  cv::Mat chosenRows(static_cast<int>(chosen.size()), second.cols, second.type());
  for (std::size_t k = 0; k < chosen.size(); ++k) second.row(chosen[k]).copyTo(chosenRows.row(static_cast<int>(k)));
  const std::vector<int> backward = RatioMatches(chosenRows, first);

  std::vector<std::pair<int, int>> mutual;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const int i = backward[k];
    if (i >= 0 && forward[static_cast<std::size_t>(i)] == chosen[k]) mutual.emplace_back(i, chosen[k]);
  }
  return mutual;
}

// Back to full size: OpenCV's area reduction maps pixel centres this way.
double FullSize(float reduced, double factor) { return (reduced + 0.5) / factor - 0.5; }

}  // namespace

int WorkingDivisor(int longSide) {
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(longSide) / kWorkingSide)));
}

FeatureMatching MatchFeatures(const draw::Bitmap& first, const draw::Bitmap& second) {
  FeatureMatching result;
  // One factor for both, so that the same feature has the same size in each.
  const int divisor = WorkingDivisor(std::max({first.Width(), first.Height(), second.Width(), second.Height()}));
  const double factor = 1.0 / divisor;
  const Features one = Detect(GreyCopy(first, divisor));
  const Features two = Detect(GreyCopy(second, divisor));
  result.firstFeatures = static_cast<int>(one.points.size());
  result.secondFeatures = static_cast<int>(two.points.size());

  for (const auto& [i, j] : MutualMatches(one.descriptors, two.descriptors)) {
    const cv::KeyPoint& a = one.points[static_cast<std::size_t>(i)];
    const cv::KeyPoint& b = two.points[static_cast<std::size_t>(j)];
    result.matches.push_back({FullSize(a.pt.x, factor), FullSize(a.pt.y, factor), FullSize(b.pt.x, factor),
                              FullSize(b.pt.y, factor), std::max(a.octave, b.octave)});
  }
  return result;
}

}  // namespace align
