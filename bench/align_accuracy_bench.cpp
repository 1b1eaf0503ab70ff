// Accuracy of the automatic alignment on real stereo pairs (the rectified
// examples of Debian's opencv-doc package): the first view is distorted by
// a known zoom, keystone, turn and offset, estimated, put back with the
// warp, and the result is measured by an independent method: AKAZE
// matches (not the aligner's ORB) for the vertical disparity left over the
// whole frame, and a full-size semi-global disparity map (other settings
// than the aligner's reduced one) for the nearest point and the depth. A
// real twin-camera pair is also compared with OpenCV's uncalibrated
// rectification. OpenCV is used here only to measure.
//
//   align_accuracy_bench [data folder]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "align/PairEstimate.h"
#include "draw/Bitmap.h"
#include "imaging/PixelBitmap.h"

namespace {

draw::HBITMAP ToBitmap(const cv::Mat& bgr) {
  cv::Mat bgra;
  cv::cvtColor(bgr, bgra, bgr.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
  draw::HBITMAP b = draw::CreateBitmap(bgra.cols, bgra.rows);
  for (int y = 0; y < bgra.rows; ++y) {
    std::copy_n(bgra.ptr<std::uint32_t>(y), bgra.cols, b->MutablePixels() + static_cast<std::size_t>(y) * bgra.cols);
  }
  return b;
}

cv::Mat ToGrey(const draw::Bitmap& b) {
  const cv::Mat bgra(b.Height(), b.Width(), CV_8UC4, const_cast<std::uint32_t*>(b.Pixels()));
  cv::Mat grey;
  cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
  return grey;
}

// The part of `layer` that lies over the second picture when the layer's
// pixel (i, j) is placed at (i - dx, j - dy); uncovered pixels 0.
cv::Mat Placed(const cv::Mat& layer, cv::Size size, int dx, int dy) {
  cv::Mat out(size, layer.type(), cv::Scalar::all(0));
  const cv::Rect inLayer = cv::Rect(dx, dy, size.width, size.height) & cv::Rect(0, 0, layer.cols, layer.rows);
  if (inLayer.area() > 0) layer(inLayer).copyTo(out(inLayer - cv::Point(dx, dy)));
  return out;
}

struct Disparity {
  double p95 = 0, mean = 0;
  double signedMean = 0;  // the second picture's rows lower: positive
  int matches = 0;
};

// Vertical disparity of AKAZE matches (ratio test, both ways) over the
// frame; matches off by more than 12 px vertically are wrong matches.
Disparity VerticalDisparity(const cv::Mat& a, const cv::Mat& b) {
  cv::Ptr<cv::AKAZE> akaze = cv::AKAZE::create(cv::AKAZE::DESCRIPTOR_MLDB, 0, 3, 0.0005f);
  std::vector<cv::KeyPoint> ka, kb;
  cv::Mat da, db;
  akaze->detectAndCompute(a, a > 0, ka, da);
  akaze->detectAndCompute(b, cv::noArray(), kb, db);
  cv::BFMatcher matcher(cv::NORM_HAMMING, true);
  std::vector<cv::DMatch> m;
  if (!da.empty() && !db.empty()) matcher.match(da, db, m);
  std::vector<double> dy;
  Disparity out;
  for (const cv::DMatch& d : m) {
    const double v = kb[d.trainIdx].pt.y - ka[d.queryIdx].pt.y;
    if (std::fabs(v) < 12 && d.distance < 80) {
      dy.push_back(std::fabs(v));
      out.signedMean += v;
    }
  }
  out.matches = static_cast<int>(dy.size());
  if (dy.empty()) return out;
  out.signedMean /= static_cast<double>(dy.size());
  std::sort(dy.begin(), dy.end());
  out.p95 = dy[static_cast<std::size_t>(0.95 * (dy.size() - 1))];
  for (double v : dy) out.mean += v / dy.size();
  return out;
}

// Nearness ends of a full-size semi-global map (left: the left eye's).
std::pair<double, double> DenseEnds(const cv::Mat& left, const cv::Mat& right, int minD, int range) {
  cv::Ptr<cv::StereoSGBM> sgbm =
      cv::StereoSGBM::create(minD, range, 7, 8 * 49, 32 * 49, 2, 0, 10, 150, 2, cv::StereoSGBM::MODE_HH);
  cv::Mat d;
  sgbm->compute(left, right, d);
  std::vector<short> v;
  for (int y = 0; y < d.rows; ++y)
    for (int x = 0; x < d.cols; ++x)
      if (d.at<short>(y, x) >= minD * 16 && left.at<unsigned char>(y, x) > 0) v.push_back(d.at<short>(y, x));
  if (v.empty()) return {0, 0};
  std::sort(v.begin(), v.end());
  return {v[static_cast<std::size_t>(0.99 * (v.size() - 1))] / 16.0, v[static_cast<std::size_t>(0.01 * (v.size() - 1))] / 16.0};
}

struct Distortion {
  imaging::Warp warp;
  int offsetX, offsetY;
};

void RectifiedPair(const std::string& name, const cv::Mat& left, const cv::Mat& right) {
  draw::HBITMAP second = ToBitmap(right);
  const cv::Mat rightGrey = ToGrey(*second);
  const cv::Mat leftGrey = [&] { cv::Mat g; cv::cvtColor(left, g, cv::COLOR_BGR2GRAY); return g; }();
  const Disparity untouched = VerticalDisparity(leftGrey, rightGrey);
  const auto [untouchedNear, untouchedFar] = DenseEnds(leftGrey, rightGrey, 0, 256);
  std::printf("%s %dx%d untouched: p95 %.2f px (mean %.2f, signed %.2f, %d AKAZE matches), dense nearness "
              "%.1f..%.1f px\n",
              name.c_str(), left.cols, left.rows, untouched.p95, untouched.mean, untouched.signedMean,
              untouched.matches, untouchedFar, untouchedNear);
  const Distortion distortions[] = {
      {{0.0, 100.0, 0, 0}, 0, 0},
      {{0.6, 101.2, 0, 0}, 14, -9},  {{-0.4, 99.0, 0.8, 0}, -8, 6}, {{0.3, 100.8, 0, -0.8}, 5, 12},
      {{-0.9, 101.5, 0.5, 0.5}, 0, -15}, {{0.0, 100.0, -1.0, 0}, 20, 3},
  };
  std::printf("  %-34s %-46s %19s %13s %7s %8s %8s %8s\n", "distortion (turn zoom kV kH dx dy)", "found",
              "AKAZE p95/mean/sgn", "printed", "turn er", "near %w", "depth", "dense");
  for (const Distortion& d : distortions) {
    imaging::CPixelBitmap grown(0xFFFFFF);
    grown.Attach(ToBitmap(left));
    grown.ApplyWarp(d.warp, true, 0x000000);
    const cv::Mat grownGrey = ToGrey(*grown.m_hObject);
    const int ox = (grownGrey.cols - left.cols) / 2 + d.offsetX, oy = (grownGrey.rows - left.rows) / 2 + d.offsetY;
    const cv::Mat cut = Placed(grownGrey, left.size(), ox, oy);
    cv::Mat cutBgr;
    cv::cvtColor(cut, cutBgr, cv::COLOR_GRAY2BGR);
    draw::HBITMAP first = ToBitmap(cutBgr);
    const align::PairEstimate e = align::EstimatePair(*first, *second, false);
    char found[96];
    std::snprintf(found, sizeof found, "%.3f %.3f%% %.2f%% %.2f%% %d,%d%+.2f %s", e.warp.angle, e.warp.zoom,
                  e.warp.keystoneV, e.warp.keystoneH, e.shiftX, e.shiftY, e.warp.offsetY,
                  e.Aligned() ? "" : "REFUSED");
    char asked[96];
    std::snprintf(asked, sizeof asked, "%.1f %.1f%% %.1f%% %.1f%% %d,%d", d.warp.angle, d.warp.zoom, d.warp.keystoneV,
                  d.warp.keystoneH, d.offsetX, d.offsetY);
    // Applied with the warp, placed as the composer places it.
    imaging::CPixelBitmap aligned(0xFFFFFF);
    aligned.Attach(first);
    aligned.ApplyWarp(e.warp, true, 0x000000);
    const cv::Mat layer = ToGrey(*aligned.m_hObject);
    const int cx = imaging::TurnCentre(left.cols), cy = imaging::TurnCentre(left.rows);
    const int step = e.warp.IsPureTurn() && e.warp.angle == 0 ? 0 : 1;
    const int dx = imaging::TurnCentre(layer.cols) - cx - step, dy = imaging::TurnCentre(layer.rows) - cy;
    const cv::Mat vertical = Placed(layer, left.size(), dx, dy - e.shiftY);
    const Disparity left0 = VerticalDisparity(vertical, rightGrey);
    const cv::Mat windowed = Placed(layer, left.size(), dx - e.shiftX, dy - e.shiftY);
    const auto [nearD, farD] = DenseEnds(windowed, rightGrey, -192, 256);
    const auto [spanNear, spanFar] = DenseEnds(vertical, rightGrey, 0, 256);
    const double denseSpan = (spanNear - spanFar) * 100.0 / left.cols;
    // The estimate undoes the distortion: its turn is minus the one drawn.
    // The residual the aligner prints, beside the independent measure.
    std::printf("  %-34s %-46s %6.2f/%-5.2f/%-6.2f %6.2f/%-6.2f %7.3f %8.2f %7.2f%% %7.2f%%\n", asked, found,
                left0.p95, left0.mean, left0.signedMean, e.residual.p95, e.residual.mean,
                std::fabs(e.warp.angle + d.warp.angle), nearD * 100.0 / left.cols, e.depthPercent, denseSpan);
  }
  draw::DeleteBitmap(second);
}

cv::Mat WarpAll(const cv::Mat& m, const cv::Mat& h) {
  cv::Mat out;
  cv::warpPerspective(m, out, h, m.size());
  return out;
}

void TwinRig(const std::string& name, const cv::Mat& leftGrey, const cv::Mat& rightGrey) {
  draw::HBITMAP first = ToBitmap(leftGrey);
  draw::HBITMAP second = ToBitmap(rightGrey);
  const align::PairEstimate e = align::EstimatePair(*first, *second, false);
  imaging::CPixelBitmap aligned(0xFFFFFF);
  aligned.Attach(first);
  aligned.ApplyWarp(e.warp, true, 0x000000);
  const cv::Mat layer = ToGrey(*aligned.m_hObject);
  const int step = e.warp.IsPureTurn() && e.warp.angle == 0 ? 0 : 1;
  const int dx = imaging::TurnCentre(layer.cols) - imaging::TurnCentre(leftGrey.cols) - step;
  const int dy = imaging::TurnCentre(layer.rows) - imaging::TurnCentre(leftGrey.rows);
  const Disparity ours = VerticalDisparity(Placed(layer, leftGrey.size(), dx, dy - e.shiftY), rightGrey);

  // OpenCV's way: SIFT matches, fundamental matrix, both views rectified.
  cv::Ptr<cv::SIFT> sift = cv::SIFT::create();
  std::vector<cv::KeyPoint> ka, kb;
  cv::Mat da, db;
  sift->detectAndCompute(leftGrey, cv::noArray(), ka, da);
  sift->detectAndCompute(rightGrey, cv::noArray(), kb, db);
  std::vector<std::vector<cv::DMatch>> knn;
  cv::BFMatcher(cv::NORM_L2).knnMatch(da, db, knn, 2);
  std::vector<cv::Point2f> pa, pb;
  for (const auto& k : knn) {
    if (k.size() == 2 && k[0].distance < 0.75f * k[1].distance) {
      pa.push_back(ka[k[0].queryIdx].pt);
      pb.push_back(kb[k[0].trainIdx].pt);
    }
  }
  const Disparity untouched = VerticalDisparity(leftGrey, rightGrey);
  std::vector<unsigned char> mask;
  const cv::Mat f = cv::findFundamentalMat(pa, pb, cv::FM_RANSAC, 1.0, 0.999, mask);
  cv::Mat h1, h2;
  Disparity theirs;
  if (!f.empty() && cv::stereoRectifyUncalibrated(pa, pb, f, leftGrey.size(), h1, h2, 3.0)) {
    theirs = VerticalDisparity(WarpAll(leftGrey, h1), WarpAll(rightGrey, h2));
  }
  std::printf("%s %dx%d twin rig: untouched p95 %.2f px; aligned %.2f px (%s turn %.3f zoom %.3f%% kV %.2f%% kH %.2f%% "
              "residual p95 %.2f px); stereoRectifyUncalibrated %.2f px\n",
              name.c_str(), leftGrey.cols, leftGrey.rows, untouched.p95, ours.p95, e.Aligned() ? "aligned" : "REFUSED",
              e.warp.angle, e.warp.zoom, e.warp.keystoneV, e.warp.keystoneH, e.residual.p95, theirs.p95);
  draw::DeleteBitmap(second);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "/usr/share/doc/opencv-doc/examples/data";
  const cv::Mat aloeL = cv::imread(data + "/aloeL.jpg"), aloeR = cv::imread(data + "/aloeR.jpg");
  if (aloeL.empty() || aloeR.empty()) {
    std::fprintf(stderr, "align_accuracy_bench: no aloeL.jpg/aloeR.jpg in %s (Debian: opencv-doc)\n", data.c_str());
    return 1;
  }
  RectifiedPair("aloe", aloeL, aloeR);
  for (const char* n : {"01", "03", "06"}) {
    const cv::Mat l = cv::imread(data + "/left" + n + ".jpg", cv::IMREAD_GRAYSCALE);
    const cv::Mat r = cv::imread(data + "/right" + n + ".jpg", cv::IMREAD_GRAYSCALE);
    if (!l.empty() && !r.empty()) TwinRig(std::string("left/right") + n, l, r);
  }
  // Two views of one object from different directions: must be refused.
  const cv::Mat s1 = cv::imread(data + "/Blender_Suzanne1.jpg"), s2 = cv::imread(data + "/Blender_Suzanne2.jpg");
  if (!s1.empty() && !s2.empty()) {
    draw::HBITMAP a = ToBitmap(s1), b = ToBitmap(s2);
    const align::PairEstimate e = align::EstimatePair(*a, *b, false);
    std::printf("Blender_Suzanne1/2 (not a stereo pair): refusal %d (0 = aligned), turn %.2f\n",
                static_cast<int>(e.refusal), e.warp.angle);
    draw::DeleteBitmap(a);
    draw::DeleteBitmap(b);
  }
  return 0;
}
