#include "align/AreaResidual.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "align/PlacedFirst.h"
#include "align/ResidualFigures.h"

namespace align {
namespace {

// 21 x 21 working pixels: texture enough in most places, small enough that
// the depth inside one tile seldom varies by much.
constexpr int kTileRadius = 10;
// About this many tiles along the long side.
constexpr int kTilesAlong = 16;
// Less spread of grey than this is no texture to place a tile by.
constexpr double kLeastSpread = 6.0;
// Below this correlation the best place is not the tile's (an occlusion, a
// wrong placement).
constexpr float kLeastPeak = 0.7f;
// Places within this much correlation of the best are nearly as good...
constexpr float kNearlyBest = 0.03f;
// ...and must lie within this many rows of it.
constexpr int kRowAgreement = 1;
// The share of textured tiles that must find a clear place for those that
// do not to be left out of the measure.
constexpr double kLeastPlacedShare = 0.5;
// Beyond the matches' parallax: a tile on a near object with no feature.
constexpr int kParallaxMargin = 8;  // working pixels
constexpr double kParallaxMarginShare = 0.5;
// The horizontal search is at most this share of the working width.
constexpr double kWidestSearch = 0.6;

cv::Mat View(const GreyPicture& picture) {
  return cv::Mat(picture.height, picture.width, CV_8U, const_cast<std::uint8_t*>(picture.pixels.data()));
}

double Vertex(float a, float b, float c) {
  const float d = a - 2.0f * b + c;
  return d < 0 ? 0.5 * (a - c) / d : 0.0;
}

struct Placement {
  const GreyPicture& first;
  PlacedFirst where;

  // The first picture's working copy sampled where the composer puts it
  // over the second's working pixel (x, y); false outside it.
  bool Sample(double x, double y, float& value) const {
    double wx = 0, wy = 0;
    if (!where.SourceOf(x, y, wx, wy)) return false;
    if (!(wx >= 0 && wy >= 0 && wx < first.width - 1 && wy < first.height - 1)) return false;
    const int ix = static_cast<int>(wx), iy = static_cast<int>(wy);
    const double ax = wx - ix, ay = wy - iy;
    const std::uint8_t* top = first.Row(iy) + ix;
    const std::uint8_t* bottom = first.Row(iy + 1) + ix;
    value = static_cast<float>((1 - ay) * ((1 - ax) * top[0] + ax * top[1]) + ay * ((1 - ax) * bottom[0] + ax * bottom[1]));
    return true;
  }
};

struct TileResult {
  bool judged = false;
  bool matched = false;
  bool beyond = false;  // a clear peak at the search's top or bottom
  double dy = 0.0;  // working pixels
  double x = 0.0, y = 0.0;  // full size, in the second picture
};

TileResult JudgeTile(const Placement& placed, int divisor, const cv::Mat& second, int tx, int ty, int low, int high) {
  TileResult out;
  const int side = 2 * kTileRadius + 1;
  cv::Mat tile(side, side, CV_32F);
  for (int j = 0; j < side; ++j) {
    float* row = tile.ptr<float>(j);
    for (int i = 0; i < side; ++i) {
      if (!placed.Sample(tx - kTileRadius + i, ty - kTileRadius + j, row[i])) return out;
    }
  }
  cv::Scalar mean, spread;
  cv::meanStdDev(tile, mean, spread);
  if (spread[0] < kLeastSpread) return out;
  const int left = std::max(0, tx + low - kTileRadius), right = std::min(second.cols, tx + high + kTileRadius + 1);
  // Near a side the tile's place may lie beyond the picture.
  const bool clipped = left != tx + low - kTileRadius || right != tx + high + kTileRadius + 1;
  const int top = ty - kAreaSearch - kTileRadius, bottom = ty + kAreaSearch + kTileRadius + 1;
  if (right - left < side + 2 || top < 0 || bottom > second.rows) return out;
  cv::Mat window;
  second(cv::Rect(left, top, right - left, bottom - top)).convertTo(window, CV_32F);
  cv::Mat score;
  cv::matchTemplate(window, tile, score, cv::TM_CCOEFF_NORMED);
  cv::Point best;
  double peak = 0;
  cv::minMaxLoc(score, nullptr, &peak, nullptr, &best);
  // A peak on a side edge: the tile lies at a parallax beyond the search,
  // and says nothing of its row.
  const bool sideEdge = best.x == 0 || best.x == score.cols - 1;
  if (sideEdge || (clipped && !(peak >= kLeastPeak))) return out;
  out.judged = true;
  out.x = (tx + 0.5) * divisor - 0.5;
  out.y = (ty + 0.5) * divisor - 0.5;
  // A peak on the window's top or bottom row lies further off than the
  // search reaches.
  if (!(peak >= kLeastPeak)) return out;
  // Places nearly as good as the best (an edge, a repeated pattern, a
  // smooth shade) must agree on the row: the tile's row is then known even
  // where its column is not. Otherwise the tile has no clear place.
  const float nearlyBest = static_cast<float>(peak) - kNearlyBest;
  for (int j = 0; j < score.rows; ++j) {
    if (std::abs(j - best.y) <= kRowAgreement) continue;
    const float* row = score.ptr<float>(j);
    if (std::any_of(row, row + score.cols, [nearlyBest](float v) { return v >= nearlyBest; })) return out;
  }
  if (best.y == 0 || best.y == score.rows - 1) {
    out.beyond = true;
    return out;
  }
  out.matched = true;
  out.dy = best.y - kAreaSearch +
           Vertex(score.at<float>(best.y - 1, best.x), score.at<float>(best), score.at<float>(best.y + 1, best.x));
  return out;
}

}  // namespace

AreaMeasure MeasureAreaResidual(const GreyPicture& first, const GreyPicture& second, int divisor,
                                PictureSize firstSize, const imaging::Warp& warp, int shiftY, double parallaxLow,
                                double parallaxHigh) {
  AreaMeasure out;
  if (first.width < 2 || first.height < 2 || second.width < 2 || second.height < 2) return out;
  const Placement placed{first, PlacedFirst(firstSize, warp, shiftY, divisor)};
  const cv::Mat two = View(second);
  // The horizontal search in working pixels, from the matches' parallax.
  const int widest = std::max(4, static_cast<int>(kWidestSearch * second.width));
  const double nearEnd = std::min(parallaxLow, parallaxHigh) / divisor;
  const double farEnd = std::max(parallaxLow, parallaxHigh) / divisor;
  const double margin = kParallaxMargin + kParallaxMarginShare * (farEnd - nearEnd);
  int low = static_cast<int>(std::floor(nearEnd - margin));
  int high = static_cast<int>(std::ceil(farEnd + margin));
  if (high - low > widest) {
    const int middle = (low + high) / 2;
    low = middle - widest / 2;
    high = middle + widest / 2;
  }
  const int step = std::max(2 * kTileRadius + 1, std::max(second.width, second.height) / kTilesAlong);
  std::vector<cv::Point> centres;
  for (int y = step / 2; y < second.height; y += step) {
    for (int x = step / 2; x < second.width; x += step) centres.emplace_back(x, y);
  }
  std::vector<TileResult> results(centres.size());
  auto judge = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      results[k] = JudgeTile(placed, divisor, two, centres[k].x, centres[k].y, low, high);
    }
  };
  // The two cores take half the tiles each.
  const std::size_t half = centres.size() / 2;
  std::future<void> other = std::async(std::launch::async, judge, half, centres.size());
  judge(0, half);
  other.get();

  int judged = 0, found = 0;
  for (const TileResult& r : results) {
    judged += r.judged ? 1 : 0;
    found += r.matched ? 1 : 0;
  }
  // A tile with no clear peak at all is most often an occlusion or depth
  // changing inside it, which a right placement leaves too; while most
  // tiles find their place, such tiles are left out. When many do not, the
  // placement itself is in doubt and each counts the search's edge.
  const bool doubtful = judged > 0 && found < kLeastPlacedShare * judged;
  std::vector<ResidualSample> samples;
  for (const TileResult& r : results) {
    if (!r.judged || (!r.matched && !r.beyond && !doubtful)) continue;
    ++out.tiles;
    if (!r.matched) ++out.unmatched;
    const double magnitude = r.matched ? std::fabs(r.dy) : kAreaSearch;
    samples.push_back({r.x, r.y, magnitude * divisor});
  }
  out.residual = ResidualFigures(samples, firstSize);
  return out;
}

}  // namespace align
