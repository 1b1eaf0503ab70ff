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

FeaturePoints Detect(const GreyPicture& picture) {
  const cv::Mat grey(picture.height, picture.width, CV_8U, const_cast<std::uint8_t*>(picture.pixels.data()));
  std::vector<cv::KeyPoint> points;
  cv::Mat descriptors;
  for (const int threshold : {kCornerThreshold, kLowCornerThreshold}) {
    cv::Ptr<cv::ORB> orb =
        cv::ORB::create(kFeaturesWanted, 1.2f, kLevels, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, threshold);
    orb->detectAndCompute(grey, cv::noArray(), points, descriptors);
    if (2 * static_cast<int>(points.size()) >= kFeaturesWanted) break;
  }
  FeaturePoints f;
  if (points.empty() || !descriptors.isContinuous()) return f;
  for (const cv::KeyPoint& k : points) {
    f.x.push_back(k.pt.x);
    f.y.push_back(k.pt.y);
  }
  f.bytes = static_cast<int>(descriptors.cols * descriptors.elemSize());
  f.descriptors.assign(descriptors.data, descriptors.data + static_cast<std::size_t>(descriptors.rows) * f.bytes);
  return f;
}

// Back to full size: OpenCV's area reduction maps pixel centres this way.
double FullSize(double reduced, double factor) { return (reduced + 0.5) / factor - 0.5; }

// Each pair placed to a fraction of a pixel where the patches allow, in
// full-size pixels; a pair the earlier round placed already (same first
// and second feature) keeps that placement, which would come out the same.
// The pairs are shared between the two cores.
PointMatches Placed(const MatchPairs& pairs, const FeaturePoints& one, const FeaturePoints& two,
                    const GreyPicture& first, const GreyPicture& second, int divisor,
                    const FeatureMatching* earlier = nullptr) {
  std::vector<int> earlierOf;  // by first feature: its match in the earlier round
  if (earlier != nullptr) {
    earlierOf.assign(static_cast<std::size_t>(one.Count()), -1);
    for (std::size_t k = 0; k < earlier->pairs.size(); ++k) {
      earlierOf[static_cast<std::size_t>(earlier->pairs[k].first)] = static_cast<int>(k);
    }
  }
  const double factor = 1.0 / divisor;
  PointMatches matches(pairs.size());
  auto place = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const auto [i, j] = pairs[k];
      if (!earlierOf.empty()) {
        const int e = earlierOf[static_cast<std::size_t>(i)];
        if (e >= 0 && earlier->pairs[static_cast<std::size_t>(e)].second == j) {
          matches[k] = earlier->matches[static_cast<std::size_t>(e)];
          continue;
        }
      }
      const double x1 = one.x[i], y1 = one.y[i], x2 = two.x[j], y2 = two.y[j];
      SubpixelMatch m{x1, y1, x2, y2};
      const bool refined = RefineMatch(first, second, x1, y1, x2, y2, m);
      matches[k] = {FullSize(m.x1, factor), FullSize(m.y1, factor), FullSize(m.x2, factor), FullSize(m.y2, factor),
                    refined};
    }
  };
  const std::size_t half = pairs.size() / 2;
  std::future<void> other = std::async(std::launch::async, place, half, pairs.size());
  place(0, half);
  other.get();
  return matches;
}

}  // namespace

int WorkingDivisor(int longSide) {
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(longSide) / kWorkingSide)));
}

FeatureMatching MatchFeatures(const GreyPicture& first, const GreyPicture& second, int divisor) {
  FeatureMatching result;
  // The two pictures' features on the two cores.
  std::future<FeaturePoints> secondFeatures = std::async(std::launch::async, [&second] { return Detect(second); });
  result.first = Detect(first);
  result.second = secondFeatures.get();
  result.firstFeatures = result.first.Count();
  result.secondFeatures = result.second.Count();
  result.pairs = MutualMatches(result.first.Rows(), result.second.Rows(), kRatio);
  result.matches = Placed(result.pairs, result.first, result.second, first, second, divisor);
  return result;
}

PointMatches GuidedMatches(const FeatureMatching& found, const GreyPicture& first, const GreyPicture& second,
                           int divisor, const Prediction& predict, double band, double parallaxLow,
                           double parallaxHigh) {
  const double factor = 1.0 / divisor;
  MatchGuide guide;
  for (int i = 0; i < found.first.Count(); ++i) {
    const Position p = predict(FullSize(found.first.x[i], factor), FullSize(found.first.y[i], factor));
    guide.columnA.push_back(p.x);
    guide.rowA.push_back(p.y);
  }
  for (int j = 0; j < found.second.Count(); ++j) {
    guide.columnB.push_back(FullSize(found.second.x[j], factor));
    guide.rowB.push_back(FullSize(found.second.y[j], factor));
  }
  guide.band = band;
  guide.parallaxLow = parallaxLow;
  guide.parallaxHigh = parallaxHigh;
  const auto pairs = GuidedMutualMatches(found.first.Rows(), found.second.Rows(), kRatio, guide);
  return Placed(pairs, found.first, found.second, first, second, divisor, &found);
}

}  // namespace align
