#include "align/DenseParallax.h"
#include "align/PlacedFirst.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

#include "imaging/RotateFilter.h"

namespace align {
namespace {

constexpr int kBlock = 5;
// Beyond the matches' span: a near object with no feature on it.
constexpr double kRangeMargin = 0.25;
constexpr int kRangeExtra = 6;  // reduced pixels each way
constexpr int kLargestRange = 256;
// Less valid map than this is no measure of the scene.
constexpr double kLeastValidShare = 0.05;
constexpr double kNearRank = 0.99;
constexpr double kFarRank = 0.01;

// The working copy reduced by a further whole factor.
cv::Mat Reduced(const GreyPicture& working, int divisor) {
  const cv::Mat view(working.height, working.width, CV_8U, const_cast<std::uint8_t*>(working.pixels.data()));
  if (divisor == 1) return view;
  cv::Mat reduced;
  cv::resize(view, reduced, cv::Size(working.width / divisor, working.height / divisor), 0, 0, cv::INTER_AREA);
  return reduced;
}

// The composer's placement of the first picture (see WarpedPosition) as a
// homography of full-size pixels, then in the reduced pictures' pixels.
cv::Matx33d ReducedPlacement(const imaging::Warp& warp, PictureSize first, int shiftY, int divisor) {
  const double cx = TurnCentreX(first), cy = TurnCentreY(first);
  const double r = imaging::CRotateFilter(warp.angle, 0).m_radians;
  const double c = std::cos(r), s = std::sin(r), z = warp.zoom / 100.0;
  const double g = imaging::KeystoneXCoefficient(warp.keystoneH, first.width);
  const double h = imaging::KeystoneYCoefficient(warp.keystoneV, first.height);
  const double stepIn = warp.IsPureTurn() && r == 0.0 ? 0.0 : -1.0;
  const cv::Matx33d centre(1, 0, -cx, 0, 1, -cy, 0, 0, 1);
  const cv::Matx33d keystone(1, 0, 0, 0, 1, 0, g, h, 1);
  const cv::Matx33d turnZoom(z * c, -z * s, 0, z * s, z * c, 0, 0, 0, 1);
  const cv::Matx33d back(1, 0, cx + stepIn, 0, 1, cy + shiftY + warp.AppliedOffsetY(), 0, 0, 1);
  const cv::Matx33d full = back * turnZoom * keystone * centre;
  // Area reduction by d maps pixel centre i to (i + 0.5) / d - 0.5.
  const double k = 1.0 / divisor, o = 0.5 / divisor - 0.5;
  const cv::Matx33d reduce(k, 0, o, 0, k, o, 0, 0, 1);
  return reduce * full * reduce.inv();
}

// The coarse pass: a quarter of the dense map's size, searching up to a
// quarter of its width beyond the matches' far end.
constexpr int kCoarseDivisor = 4;
constexpr int kCoarseBlock = 3;
constexpr int kCoarseLargestRange = 128;
constexpr double kCoarseNearRank = 0.995;

// How near the scene comes, as a disparity of the dense map's pictures:
// a near object with no feature on it (leaves, a branch) can lie far
// beyond the matches' span, where the fine pass would not look. Nothing
// when too little of the coarse map is valid.
std::optional<double> CoarseNearestDisparity(const cv::Mat& left, const cv::Mat& right, const cv::Mat& covered,
                                             double low) {
  const cv::Size size(left.cols / kCoarseDivisor, left.rows / kCoarseDivisor);
  if (size.width < 32 || size.height < 16) return std::nullopt;
  cv::Mat l, r, c;
  cv::resize(left, l, size, 0, 0, cv::INTER_AREA);
  cv::resize(right, r, size, 0, 0, cv::INTER_AREA);
  cv::resize(covered, c, size, 0, 0, cv::INTER_NEAREST);
  const int minDisparity = static_cast<int>(std::floor(low / kCoarseDivisor)) - 2;
  const int range = std::clamp((size.width / 4 + 15) / 16 * 16, 16, kCoarseLargestRange);
  cv::Ptr<cv::StereoSGBM> matcher = cv::StereoSGBM::create(
      minDisparity, range, kCoarseBlock, 8 * kCoarseBlock * kCoarseBlock, 32 * kCoarseBlock * kCoarseBlock, 1, 0, 15,
      100, 2, cv::StereoSGBM::MODE_SGBM_3WAY);
  cv::Mat raw, disparity;
  matcher->compute(l, r, raw);
  cv::medianBlur(raw, disparity, 3);
  std::vector<short> valid;
  valid.reserve(disparity.total());
  for (int y = 0; y < disparity.rows; ++y) {
    const short* row = disparity.ptr<short>(y);
    const unsigned char* inside = c.ptr<unsigned char>(y);
    for (int x = 0; x < disparity.cols; ++x) {
      if (row[x] >= minDisparity * 16 && inside[x] != 0) valid.push_back(row[x]);
    }
  }
  if (valid.empty() || valid.size() < kLeastValidShare * static_cast<double>(disparity.total())) return std::nullopt;
  const std::size_t k = static_cast<std::size_t>(kCoarseNearRank * static_cast<double>(valid.size() - 1) + 0.5);
  std::nth_element(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(k), valid.end());
  return valid[k] / 16.0 * kCoarseDivisor;
}

struct Ranked {
  short disparity;
  int index;
};

}  // namespace

std::optional<DenseEnds> MeasureDenseParallax(const GreyPicture& first, const GreyPicture& second,
                                              int workingDivisor, PictureSize firstSize, const imaging::Warp& warp,
                                              int shiftY, bool swapped, double parallaxLow, double parallaxHigh) {
  const int workingLong = std::max({first.width, first.height, second.width, second.height});
  const int further = std::max(1, static_cast<int>(std::lround(static_cast<double>(workingLong) / kDenseSide)));
  // Area reduction by a then by b maps pixel centres as one by a * b.
  const int divisor = workingDivisor * further;
  const cv::Mat one = Reduced(first, further);
  const cv::Mat two = Reduced(second, further);
  const cv::Matx33d placement = ReducedPlacement(warp, firstSize, shiftY, divisor);
  cv::Mat placed, covered;
  const cv::Mat whole(one.size(), CV_8U, cv::Scalar(255));
  if (warp.lens == 0.0) {
    cv::warpPerspective(one, placed, placement, two.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    cv::warpPerspective(whole, covered, placement, two.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
  } else {
    // A lens term is no homography: each pixel's source from the warp itself.
    const PlacedFirst where(firstSize, warp, shiftY, divisor);
    cv::Mat mapX(two.size(), CV_32F), mapY(two.size(), CV_32F);
    for (int y = 0; y < two.rows; ++y) {
      for (int x = 0; x < two.cols; ++x) {
        double sx = -1, sy = -1;
        if (!where.SourceOf(x, y, sx, sy)) sx = sy = -1e4;
        mapX.at<float>(y, x) = static_cast<float>(sx);
        mapY.at<float>(y, x) = static_cast<float>(sy);
      }
    }
    cv::remap(one, placed, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    cv::remap(whole, covered, mapX, mapY, cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
  }

  // The left eye's view is the matcher's left picture; its disparity
  // (left x minus right x) is the nearness: minus the parallax when the
  // first picture is the left eye's, the parallax itself when it is the
  // right eye's.
  const double sign = swapped ? 1.0 : -1.0;
  double low = std::min(sign * parallaxLow, sign * parallaxHigh) / divisor;
  double high = std::max(sign * parallaxLow, sign * parallaxHigh) / divisor;
  const double margin = kRangeMargin * (high - low) + kRangeExtra;
  low -= margin;
  high += margin;
  const cv::Mat& left = swapped ? two : placed;
  const cv::Mat& right = swapped ? placed : two;
  if (const std::optional<double> nearest = CoarseNearestDisparity(left, right, covered, low)) {
    high = std::max(high, *nearest + kRangeExtra);
  }
  const int minDisparity = static_cast<int>(std::floor(low));
  const int range = std::clamp((static_cast<int>(std::ceil(high)) - minDisparity + 15) / 16 * 16, 16, kLargestRange);
  cv::Ptr<cv::StereoSGBM> matcher = cv::StereoSGBM::create(minDisparity, range, kBlock, 8 * kBlock * kBlock,
                                                           32 * kBlock * kBlock, 1, 0, 15, 100, 2,
                                                           cv::StereoSGBM::MODE_SGBM_3WAY);
  cv::Mat raw, disparity;
  matcher->compute(left, right, raw);
  // Single wrong pixels at occlusion edges would otherwise make the ends.
  cv::medianBlur(raw, disparity, 5);

  std::vector<Ranked> valid;
  valid.reserve(disparity.total());
  for (int y = 0; y < disparity.rows; ++y) {
    const short* row = disparity.ptr<short>(y);
    const unsigned char* inside = covered.ptr<unsigned char>(y);
    for (int x = 0; x < disparity.cols; ++x) {
      if (row[x] >= minDisparity * 16 && inside[x] != 0) valid.push_back({row[x], y * disparity.cols + x});
    }
  }
  if (valid.size() < kLeastValidShare * static_cast<double>(disparity.total()) || valid.empty()) return std::nullopt;
  auto at = [&](double rank) {
    const std::size_t k = static_cast<std::size_t>(rank * static_cast<double>(valid.size() - 1) + 0.5);
    std::nth_element(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(k), valid.end(),
                     [](const Ranked& a, const Ranked& b) { return a.disparity < b.disparity; });
    const Ranked r = valid[k];
    const int y = r.index / disparity.cols;
    // The map is the left picture's; when that is the placed first one,
    // the second picture shows the point one disparity further left.
    const double x = r.index % disparity.cols - (swapped ? 0.0 : r.disparity / 16.0);
    // Back to the second picture's full-size pixels.
    return DepthPoint{(x + 0.5) * divisor - 0.5, (y + 0.5) * divisor - 0.5, sign * r.disparity / 16.0 * divisor};
  };
  DenseEnds ends;
  ends.nearest = at(kNearRank);
  ends.farthest = at(kFarRank);
  return ends;
}

}  // namespace align
