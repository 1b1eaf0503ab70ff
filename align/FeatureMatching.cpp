#include "align/FeatureMatching.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace align {
namespace {

constexpr int kFeaturesWanted = 6000;
// Lowe's ratio: the best match must be clearly closer than the second best.
constexpr float kRatio = 0.8f;

cv::Mat GreyCopy(const draw::Bitmap& picture, double factor) {
  // The bitmap's words are blue, green, red and a free byte: OpenCV's BGRA.
  const cv::Mat bgra(picture.Height(), picture.Width(), CV_8UC4, const_cast<std::uint32_t*>(picture.Pixels()));
  cv::Mat reduced;
  if (factor < 1.0) {
    cv::resize(bgra, reduced, cv::Size(), factor, factor, cv::INTER_AREA);
  } else {
    reduced = bgra;
  }
  cv::Mat grey;
  cv::cvtColor(reduced, grey, cv::COLOR_BGRA2GRAY);
  return grey;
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

// Best matches from a to b that pass the ratio test, indexed by a's feature;
// -1 where none passes.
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

// Back to full size: OpenCV's area reduction maps pixel centres this way.
double FullSize(float reduced, double factor) { return (reduced + 0.5) / factor - 0.5; }

}  // namespace

FeatureMatching MatchFeatures(const draw::Bitmap& first, const draw::Bitmap& second) {
  FeatureMatching result;
  // One factor for both, so that the same feature has the same size in each.
  const int longSide = std::max({first.Width(), first.Height(), second.Width(), second.Height()});
  const double factor = std::min(1.0, static_cast<double>(kWorkingSide) / longSide);
  const Features one = Detect(GreyCopy(first, factor));
  const Features two = Detect(GreyCopy(second, factor));
  result.firstFeatures = static_cast<int>(one.points.size());
  result.secondFeatures = static_cast<int>(two.points.size());

  const std::vector<int> forward = RatioMatches(one.descriptors, two.descriptors);
  const std::vector<int> backward = RatioMatches(two.descriptors, one.descriptors);
  for (std::size_t i = 0; i < forward.size(); ++i) {
    const int j = forward[i];
    if (j < 0 || backward[static_cast<std::size_t>(j)] != static_cast<int>(i)) continue;
    const cv::Point2f p = one.points[i].pt;
    const cv::Point2f q = two.points[static_cast<std::size_t>(j)].pt;
    result.matches.push_back({FullSize(p.x, factor), FullSize(p.y, factor), FullSize(q.x, factor),
                              FullSize(q.y, factor)});
  }
  return result;
}

}  // namespace align
