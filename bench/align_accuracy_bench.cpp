// Accuracy of the automatic alignment on real stereo pairs (the rectified
// examples of Debian's opencv-doc package): the first view is distorted by
// a known zoom, keystone, turn and offset, estimated, put back with the
// warp, and the result is measured by an independent method: AKAZE
// matches (not the aligner's ORB) for the vertical disparity left over the
// whole frame, and a full-size semi-global disparity map (other settings
// than the aligner's reduced one) for the nearest point and the depth. A
// real twin-camera rig's pairs are also compared with OpenCV's uncalibrated
// rectification, measured on the chessboard's corners and on dense true
// matches from the rig's own calibration. OpenCV is used here only to
// measure.
//
//   align_accuracy_bench [data folder] [rig]     (rig: the twin rig only)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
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

// p95 and mean of the given magnitudes (and how many); the signed mean is
// the caller's.
Disparity Summary(std::vector<double> magnitudes) {
  Disparity out;
  out.matches = static_cast<int>(magnitudes.size());
  if (magnitudes.empty()) return out;
  std::sort(magnitudes.begin(), magnitudes.end());
  out.p95 = magnitudes[static_cast<std::size_t>(0.95 * (magnitudes.size() - 1))];
  for (double v : magnitudes) out.mean += v / magnitudes.size();
  return out;
}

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
  double sum = 0;
  for (const cv::DMatch& d : m) {
    const double v = kb[d.trainIdx].pt.y - ka[d.queryIdx].pt.y;
    if (std::fabs(v) < 12 && d.distance < 80) {
      dy.push_back(std::fabs(v));
      sum += v;
    }
  }
  Disparity out = Summary(dy);
  if (!dy.empty()) out.signedMean = sum / static_cast<double>(dy.size());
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
      // Two lenses differing: the first view through a pincushion, a barrel.
      {{0.2, 100.0, 0, 0, 0, 4.0}, 6, -4}, {{0.0, 100.0, 0, 0, 0, -4.0}, -6, 5},
  };
  std::printf("  %-34s %-46s %19s %13s %7s %8s %8s %8s\n", "distortion (turn zoom kV kH dx dy)", "found",
              "AKAZE p95/mean/sgn", "matches", "turn er", "near %w", "depth", "dense");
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
    std::snprintf(found, sizeof found, "%.3f %.3f%% %.2f%% %.2f%% L%.1f%% %d,%d%+.2f %s", e.warp.angle, e.warp.zoom,
                  e.warp.keystoneV, e.warp.keystoneH, e.warp.lens, e.shiftX, e.shiftY, e.warp.offsetY,
                  e.Aligned() ? "" : "REFUSED");
    char asked[96];
    std::snprintf(asked, sizeof asked, "%.1f %.1f%% %.1f%% %.1f%% L%.0f%% %d,%d", d.warp.angle, d.warp.zoom,
                  d.warp.keystoneV, d.warp.keystoneH, d.warp.lens, d.offsetX, d.offsetY);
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
    // The matches' residual and the one the aligner prints (by area, over
    // so many tiles), beside the independent measure.
    std::printf("  %-34s %-46s %6.2f/%-5.2f/%-6.2f %6.2f/%-6.2f area %5.2f/%-5.2f (%d) %7.3f %8.2f %7.2f%% %7.2f%%\n",
                asked, found, left0.p95, left0.mean, left0.signedMean, e.matchResidual.p95, e.matchResidual.mean,
                e.residual.p95, e.residual.mean, e.areaTiles, std::fabs(e.warp.angle + d.warp.angle),
                nearD * 100.0 / left.cols, e.depthPercent, denseSpan);
  }
  draw::DeleteBitmap(second);
}

// The inner corners of the rig's 9 x 6 chessboard, placed to a fraction of
// a pixel; empty when the board is not found whole.
std::vector<cv::Point2f> BoardCorners(const cv::Mat& grey) {
  std::vector<cv::Point2f> corners;
  if (!cv::findChessboardCorners(grey, cv::Size(9, 6), corners)) return {};
  cv::cornerSubPix(grey, corners, cv::Size(5, 5), cv::Size(-1, -1),
                   cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.01));
  return corners;
}

// Vertical disparity between points that correspond by their order.
Disparity Rows(const std::vector<cv::Point2f>& a, const std::vector<cv::Point2f>& b) {
  std::vector<double> dy;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) dy.push_back(std::fabs(b[i].y - a[i].y));
  return Summary(dy);
}

// Vertical disparity of the board's corners, which correspond exactly by
// their order (no matching at all); the order may start at either end.
Disparity BoardDisparity(std::vector<cv::Point2f> a, std::vector<cv::Point2f> b) {
  if (a.empty() || a.size() != b.size()) return {};
  if (cv::norm(a.front() - b.front()) > cv::norm(a.front() - b.back())) std::reverse(b.begin(), b.end());
  return Rows(a, b);
}

std::vector<cv::Point2f> Transformed(const std::vector<cv::Point2f>& points, const cv::Mat& h) {
  std::vector<cv::Point2f> out;
  if (!points.empty()) cv::perspectiveTransform(points, out, h);
  return out;
}

std::string Figures(const Disparity& d) {
  if (d.matches == 0) return "-";
  char text[48];
  std::snprintf(text, sizeof text, "%.2f/%.2f", d.p95, d.mean);
  return text;
}

// The rig's calibration from the board's corners in every pair (OpenCV's
// own chessboard calibration, lens distortion included), as maps from the
// calibrated, rectified views back to the untouched ones.
struct RigMaps {
  cv::Mat leftX, leftY, rightX, rightY;
};

std::optional<RigMaps> CalibrateRig(const std::vector<std::pair<cv::Mat, cv::Mat>>& pairs) {
  std::vector<std::vector<cv::Point3f>> board;
  std::vector<std::vector<cv::Point2f>> left, right;
  std::vector<cv::Point3f> squares;
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 9; ++column) squares.emplace_back(column, row, 0.0f);
  for (const auto& [l, r] : pairs) {
    std::vector<cv::Point2f> a = BoardCorners(l), b = BoardCorners(r);
    if (a.empty() || b.empty()) continue;
    board.push_back(squares);
    left.push_back(a);
    right.push_back(b);
  }
  if (board.size() < 5) return std::nullopt;
  const cv::Size size = pairs.front().first.size();
  cv::Mat k1, d1, k2, d2, rotation, translation, essential, fundamental;
  std::vector<cv::Mat> unused1, unused2;
  cv::calibrateCamera(board, left, size, k1, d1, unused1, unused2, cv::CALIB_FIX_K3);
  cv::calibrateCamera(board, right, size, k2, d2, unused1, unused2, cv::CALIB_FIX_K3);
  const double rms = cv::stereoCalibrate(board, left, right, k1, d1, k2, d2, size, rotation, translation, essential,
                                         fundamental, cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_FIX_K3);
  cv::Mat r1, r2, p1, p2, q;
  cv::stereoRectify(k1, d1, k2, d2, size, rotation, translation, r1, r2, p1, p2, q, 0, 0);
  RigMaps maps;
  cv::initUndistortRectifyMap(k1, d1, r1, p1, size, CV_32FC1, maps.leftX, maps.leftY);
  cv::initUndistortRectifyMap(k2, d2, r2, p2, size, CV_32FC1, maps.rightX, maps.rightY);
  std::printf("rig calibration: %zu pairs, reprojection rms %.2f px, k1 %.3f\n", board.size(), rms, d1.at<double>(0));
  return maps;
}

// Dense true correspondences of a rig pair: the calibrated, rectified
// views matched by a semi-global map (rows agree there by construction),
// each match taken back to the untouched views through the maps.
struct Correspondences {
  std::vector<cv::Point2f> left, right;
};

Correspondences TrueMatches(const cv::Mat& left, const cv::Mat& right, const RigMaps& maps) {
  cv::Mat a, b, d;
  cv::remap(left, a, maps.leftX, maps.leftY, cv::INTER_LINEAR);
  cv::remap(right, b, maps.rightX, maps.rightY, cv::INTER_LINEAR);
  cv::StereoSGBM::create(0, 256, 5, 8 * 25, 32 * 25, 1, 0, 10, 100, 2, cv::StereoSGBM::MODE_HH)->compute(a, b, d);
  Correspondences out;
  const auto inside = [&](float x, float y) { return x >= 0 && y >= 0 && x < left.cols && y < left.rows; };
  for (int v = 0; v < d.rows; ++v) {
    for (int u = 0; u < d.cols; ++u) {
      const float disparity = d.at<short>(v, u) / 16.0f;
      if (disparity <= 0) continue;
      const float ur = u - disparity;
      const int u0 = static_cast<int>(std::floor(ur));
      if (u0 < 0 || u0 + 1 >= d.cols) continue;
      const float t = ur - u0;
      const cv::Point2f l(maps.leftX.at<float>(v, u), maps.leftY.at<float>(v, u));
      const cv::Point2f r(maps.rightX.at<float>(v, u0) * (1 - t) + maps.rightX.at<float>(v, u0 + 1) * t,
                          maps.rightY.at<float>(v, u0) * (1 - t) + maps.rightY.at<float>(v, u0 + 1) * t);
      if (!inside(l.x, l.y) || !inside(r.x, r.y)) continue;
      out.left.push_back(l);
      out.right.push_back(r);
    }
  }
  return out;
}

// The least vertical disparity one smooth warp of the first picture could
// leave: the model fitted straight to the true matches (by area, trimmed of
// the worst 2% and refitted), its p95 and mean. Projective: the terms a
// turn, zoom and keystone give; cubic adds x*x*y, y^3, x*x and x^3 (what a
// radial lens term would add).
Disparity BestOneWarp(const Correspondences& truth, cv::Size size, bool cubic) {
  const int n = static_cast<int>(truth.left.size()), terms = cubic ? 9 : 5;
  if (n < terms) return {};
  cv::Mat basis(n, terms, CV_64F), dy(n, 1, CV_64F);
  for (int i = 0; i < n; ++i) {
    const double x = (truth.left[i].x - size.width / 2.0) / size.width, y = (truth.left[i].y - size.height / 2.0) / size.width;
    const double row[] = {1, x, y, x * y, y * y, x * x * y, y * y * y, x * x, x * x * x};
    for (int t = 0; t < terms; ++t) basis.at<double>(i, t) = row[t];
    dy.at<double>(i) = truth.right[i].y - truth.left[i].y;
  }
  std::vector<double> left(n);
  std::vector<int> use(n);
  for (int i = 0; i < n; ++i) use[i] = i;
  for (int round = 0; round < 5; ++round) {
    cv::Mat a(static_cast<int>(use.size()), terms, CV_64F), b(static_cast<int>(use.size()), 1, CV_64F), c;
    for (std::size_t k = 0; k < use.size(); ++k) {
      basis.row(use[k]).copyTo(a.row(static_cast<int>(k)));
      b.at<double>(static_cast<int>(k)) = dy.at<double>(use[k]);
    }
    cv::solve(a, b, c, cv::DECOMP_SVD);
    const cv::Mat fitted = basis * c;
    for (int i = 0; i < n; ++i) left[i] = std::fabs(dy.at<double>(i) - fitted.at<double>(i));
    std::vector<double> sorted = left;
    std::nth_element(sorted.begin(), sorted.begin() + n * 98 / 100, sorted.end());
    const double limit = sorted[n * 98 / 100];
    use.clear();
    for (int i = 0; i < n; ++i)
      if (left[i] <= limit) use.push_back(i);
  }
  return Summary(left);
}

void TwinRig(const std::string& name, const cv::Mat& leftGrey, const cv::Mat& rightGrey, const RigMaps* maps) {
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
  const cv::Mat ours = Placed(layer, leftGrey.size(), dx, dy - e.shiftY);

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
  std::vector<unsigned char> mask;
  const cv::Mat f = cv::findFundamentalMat(pa, pb, cv::FM_RANSAC, 1.0, 0.999, mask);
  cv::Mat h1, h2;
  const bool rectified = !f.empty() && cv::stereoRectifyUncalibrated(pa, pb, f, leftGrey.size(), h1, h2, 3.0);

  // The board's corners: found in the untouched views and in our placed
  // layer (its pixels, not our geometry); OpenCV's warps move the
  // untouched corners (its warped views often cut the board).
  const std::vector<cv::Point2f> boardLeft = BoardCorners(leftGrey), boardRight = BoardCorners(rightGrey);
  const Disparity boardUntouched = BoardDisparity(boardLeft, boardRight);
  const Disparity boardOurs = BoardDisparity(BoardCorners(ours), boardRight);
  const Disparity boardTheirs =
      rectified ? BoardDisparity(Transformed(boardLeft, h1), Transformed(boardRight, h2)) : Disparity{};
  // The dense true matches, moved as each method moves its views.
  Disparity denseUntouched, denseOurs, denseTheirs, bestProjective, bestCubic;
  if (maps) {
    const Correspondences truth = TrueMatches(leftGrey, rightGrey, *maps);
    std::vector<cv::Point2f> placed;
    const align::PictureSize size{leftGrey.cols, leftGrey.rows};
    for (const cv::Point2f& p : truth.left) {
      const align::Position at = align::WarpedPosition(p.x, p.y, size, e.warp, 0, e.shiftY);
      placed.emplace_back(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    denseUntouched = Rows(truth.left, truth.right);
    denseOurs = Rows(placed, truth.right);
    if (rectified) denseTheirs = Rows(Transformed(truth.left, h1), Transformed(truth.right, h2));
    bestProjective = BestOneWarp(truth, leftGrey.size(), false);
    bestCubic = BestOneWarp(truth, leftGrey.size(), true);
  }
  std::printf("%s %dx%d twin rig (%s turn %.3f zoom %.3f%% kV %.2f%% kH %.2f%% shift %d,%d, lens %.2f%%, "
              "residual p95 %.2f px, by area over %d tiles %.2f px, refusal %d)\n"
              "  p95/mean px      untouched     ours    stereoRectifyUncalibrated\n"
              "  board corners  %10s %10s %10s\n"
              "  dense truth    %10s %10s %10s   (%d matches); best one warp: projective %s, cubic %s\n",
              name.c_str(), leftGrey.cols, leftGrey.rows, e.Aligned() ? "aligned" : "REFUSED", e.warp.angle,
              e.warp.zoom, e.warp.keystoneV, e.warp.keystoneH, e.shiftX, e.shiftY, e.warp.lens, e.matchResidual.p95,
              e.areaTiles, e.residual.p95, static_cast<int>(e.refusal), Figures(boardUntouched).c_str(), Figures(boardOurs).c_str(), Figures(boardTheirs).c_str(),
              Figures(denseUntouched).c_str(), Figures(denseOurs).c_str(), Figures(denseTheirs).c_str(),
              denseUntouched.matches, Figures(bestProjective).c_str(), Figures(bestCubic).c_str());
  draw::DeleteBitmap(second);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "/usr/share/doc/opencv-doc/examples/data";
  const bool rigOnly = argc > 2 && std::string(argv[2]) == "rig";
  const cv::Mat aloeL = cv::imread(data + "/aloeL.jpg"), aloeR = cv::imread(data + "/aloeR.jpg");
  if (aloeL.empty() || aloeR.empty()) {
    std::fprintf(stderr, "align_accuracy_bench: no aloeL.jpg/aloeR.jpg in %s (Debian: opencv-doc)\n", data.c_str());
    return 1;
  }
  if (!rigOnly) RectifiedPair("aloe", aloeL, aloeR);
  std::vector<std::pair<std::string, std::pair<cv::Mat, cv::Mat>>> rig;
  for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "11", "12", "13", "14"}) {
    const cv::Mat l = cv::imread(data + "/left" + n + ".jpg", cv::IMREAD_GRAYSCALE);
    const cv::Mat r = cv::imread(data + "/right" + n + ".jpg", cv::IMREAD_GRAYSCALE);
    if (!l.empty() && !r.empty()) rig.push_back({std::string("left/right") + n, {l, r}});
  }
  std::vector<std::pair<cv::Mat, cv::Mat>> views;
  for (const auto& pair : rig) views.push_back(pair.second);
  const std::optional<RigMaps> maps = views.empty() ? std::nullopt : CalibrateRig(views);
  for (const auto& [name, pair] : rig) TwinRig(name, pair.first, pair.second, maps ? &*maps : nullptr);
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
