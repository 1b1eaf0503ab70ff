#include "align/FeatureMatching.h"

#include "align/MutualMatches.h"
#include "align/SubpixelMatch.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

namespace align {
namespace {

// Enough for a fit good to a hundredth of a degree.
constexpr int kFeaturesWanted = 3000;
// Four pyramid levels (down to 58 % of the working size): the two views of
// a hand-held pair differ in scale by a few percent at most, and each
// further level costs the detector time in proportion to its area.
constexpr int kLevels = 4;
// Corners clearly standing out first: half the detector's time of a low
// threshold, the same accuracy; a picture of little contrast that gives
// fewer than half the features wanted is searched again with the low one.
constexpr int kCornerThreshold = 20;
constexpr int kLowCornerThreshold = 10;
// Lowe's ratio: the best match must be clearly closer than the second best.
constexpr float kRatio = 0.8f;

struct Features {
  std::vector<cv::KeyPoint> points;
  cv::Mat descriptors;
};

Features Detect(const GreyPicture& picture) {
  const cv::Mat grey(picture.height, picture.width, CV_8U, const_cast<std::uint8_t*>(picture.pixels.data()));
  Features f;
  for (const int threshold : {kCornerThreshold, kLowCornerThreshold}) {
    cv::Ptr<cv::ORB> orb =
        cv::ORB::create(kFeaturesWanted, 1.2f, kLevels, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, threshold);
    orb->detectAndCompute(grey, cv::noArray(), f.points, f.descriptors);
    if (2 * static_cast<int>(f.points.size()) >= kFeaturesWanted) break;
  }
  return f;
}

Descriptors Rows(const cv::Mat& descriptors) {
  if (!descriptors.isContinuous()) return {};
  return {descriptors.data, descriptors.rows, static_cast<int>(descriptors.cols * descriptors.elemSize())};
}

// Back to full size: OpenCV's area reduction maps pixel centres this way.
double FullSize(double reduced, double factor) { return (reduced + 0.5) / factor - 0.5; }

}  // namespace

int WorkingDivisor(int longSide) {
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(longSide) / kWorkingSide)));
}

FeatureMatching MatchFeatures(const GreyPicture& first, const GreyPicture& second, int divisor) {
  FeatureMatching result;
  const double factor = 1.0 / divisor;
  // The two pictures' features on the two cores.
  std::future<Features> secondFeatures = std::async(std::launch::async, [&second] { return Detect(second); });
  const Features one = Detect(first);
  const Features two = secondFeatures.get();
  result.firstFeatures = static_cast<int>(one.points.size());
  result.secondFeatures = static_cast<int>(two.points.size());

  for (const auto& [i, j] : MutualMatches(Rows(one.descriptors), Rows(two.descriptors), kRatio)) {
    const cv::KeyPoint& a = one.points[static_cast<std::size_t>(i)];
    const cv::KeyPoint& b = two.points[static_cast<std::size_t>(j)];
    SubpixelMatch m{a.pt.x, a.pt.y, b.pt.x, b.pt.y};
    const bool refined = RefineMatch(first, second, a.pt.x, a.pt.y, b.pt.x, b.pt.y, m);
    result.matches.push_back(
        {FullSize(m.x1, factor), FullSize(m.y1, factor), FullSize(m.x2, factor), FullSize(m.y2, factor), refined});
  }
  return result;
}

}  // namespace align
