#include "align/SubpixelMatch.h"

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace align {
namespace {

// 15 x 15: texture enough in most places, small enough that the turn and
// zoom of a hand-held pair (a degree, a percent) move its edge by a tenth
// of a pixel.
constexpr int kPatchRadius = 7;
// Features from the coarser pyramid levels are off by up to a few pixels.
constexpr int kSearchRadius = 4;
// Normalised correlation of the best place: below it the patches differ
// (an occlusion, a wrong match).
constexpr float kLeastCorrelation = 0.8f;
// The peak must fall off this much a pixel above and below, or its height
// is the noise's (a vertical edge: any row matches as well).
constexpr float kLeastFall = 0.01f;

cv::Mat View(const GreyPicture& picture) {
  return cv::Mat(picture.height, picture.width, CV_8U, const_cast<std::uint8_t*>(picture.pixels.data()));
}

// The vertex of the parabola through (-1, a), (0, b), (1, c), b the largest.
double Vertex(float a, float b, float c) { return 0.5 * (a - c) / (a - 2.0f * b + c); }

}  // namespace

bool RefineMatch(const GreyPicture& first, const GreyPicture& second, double x1, double y1, double x2, double y2,
                 SubpixelMatch& refined) {
  const int px = static_cast<int>(std::lround(x1)), py = static_cast<int>(std::lround(y1));
  // Where the second picture's point lies for the first's whole pixel.
  const int qx = static_cast<int>(std::lround(x2 + (px - x1))), qy = static_cast<int>(std::lround(y2 + (py - y1)));
  const int outer = kPatchRadius + kSearchRadius;
  if (px < kPatchRadius || py < kPatchRadius || px + kPatchRadius >= first.width ||
      py + kPatchRadius >= first.height || qx < outer || qy < outer || qx + outer >= second.width ||
      qy + outer >= second.height) {
    return false;
  }
  const cv::Mat patch =
      View(first)(cv::Rect(px - kPatchRadius, py - kPatchRadius, 2 * kPatchRadius + 1, 2 * kPatchRadius + 1));
  const cv::Mat search = View(second)(cv::Rect(qx - outer, qy - outer, 2 * outer + 1, 2 * outer + 1));
  cv::Mat score;
  cv::matchTemplate(search, patch, score, cv::TM_CCOEFF_NORMED);
  cv::Point best;
  double peak = 0;
  cv::minMaxLoc(score, nullptr, &peak, nullptr, &best);
  if (!(peak >= kLeastCorrelation) || best.x == 0 || best.y == 0 || best.x == score.cols - 1 ||
      best.y == score.rows - 1) {
    return false;
  }
  const float centre = score.at<float>(best);
  const float left = score.at<float>(best.y, best.x - 1), right = score.at<float>(best.y, best.x + 1);
  const float up = score.at<float>(best.y - 1, best.x), down = score.at<float>(best.y + 1, best.x);
  if (centre - 0.5f * (up + down) < kLeastFall) return false;
  refined.x1 = px;
  refined.y1 = py;
  refined.x2 = qx - kSearchRadius + best.x + Vertex(left, centre, right);
  refined.y2 = qy - kSearchRadius + best.y + Vertex(up, centre, down);
  return true;
}

}  // namespace align
